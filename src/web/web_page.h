// The parts every web page is made of: the document's head with its inline style, the board's
// heading and the links between the pages, and the table of files an area page and the page of
// new files share. Texts passed in as *Html are escaped already.
#ifndef QUENDRIX_WEB_WEB_PAGE_H_
#define QUENDRIX_WEB_WEB_PAGE_H_

#include <array>
#include <cstddef>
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

/// The ISO dates of upload days, each worked out once: an area's thousand rows share a few
/// hundred days, and the board's calendar takes a walk over years and months for each.
class UploadDates {
 public:
  /// "YYYY-MM-DD" of `dayNumber`; valid until the next call.
  std::string_view text(uint16_t dayNumber);

 private:
  static constexpr size_t kSlots = 4096;  ///< eleven years, one slot for each day
  struct Slot {
    uint32_t dayNumber = UINT32_MAX;  ///< none yet
    uint8_t size = 0;
    char text[11];
  };
  std::array<Slot, kSlots> slots_;
};

void writeFileTableStart(TextWriter& out);
/// The row, put straight into the writer's buffer.
void writeFileRow(TextWriter& out, const FileRow& row, UploadDates& dates);
void writeFileTableEnd(TextWriter& out);

}  // namespace qx

#endif  // QUENDRIX_WEB_WEB_PAGE_H_
