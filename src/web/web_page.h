// The parts every web page is made of: the document's head with its inline style, the board's
// heading and the links between the pages, and the table of files an area page and the page of
// new files share. Texts passed in as *Html are escaped already.
#ifndef QUENDRIX_WEB_WEB_PAGE_H_
#define QUENDRIX_WEB_WEB_PAGE_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

class TextWriter;
struct DateTime;

/// The moment of the run as a `time` element.
std::string runMomentHtml(const DateTime& moment);

/// Everything up to the opening of the page's main part.
void writePageStart(TextWriter& out, std::string_view titleHtml, std::string_view boardHtml,
                    std::string_view momentHtml);
/// The close of the main part and of the document.
void writePageEnd(TextWriter& out);

/// One file as its row shows it.
struct FileRow {
  std::string_view fileName;     ///< as on disk, code page 437
  std::string_view description;  ///< code page 437
  bool present = false;          ///< false: the size cell says offline
  int64_t bytes = 0;
  uint16_t dayNumber = 0;
  bool isNew = false;
};

void writeFileTableStart(TextWriter& out);
void writeFileRow(TextWriter& out, const FileRow& row);
void writeFileTableEnd(TextWriter& out);

}  // namespace qx

#endif  // QUENDRIX_WEB_WEB_PAGE_H_
