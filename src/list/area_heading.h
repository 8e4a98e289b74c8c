// The heading block of one area in a list: an empty line, the title centred on column 40, and the
// underline pattern repeated to 79 characters.
#ifndef QUENDRIX_LIST_AREA_HEADING_H_
#define QUENDRIX_LIST_AREA_HEADING_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace qx {

class TextWriter;

/// The number of blanks that centre a text of `length` characters on column 40.
size_t centringBlankCount(size_t length);
/// Those blanks.
std::string centringBlanks(size_t length);

void writeAreaHeading(TextWriter& list, std::string_view plainTitle, std::string_view underline);

}  // namespace qx

#endif  // QUENDRIX_LIST_AREA_HEADING_H_
