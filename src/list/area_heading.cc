// The heading of an area in a list: the title centred over an underline of 79 characters.
#include "list/area_heading.h"

#include <cstring>

#include "platform/text_writer.h"

namespace qx {

namespace {

constexpr size_t kUnderlineWidth = 79;
constexpr size_t kCentreColumn = 40;

}  // namespace

size_t centringBlankCount(size_t length) {
  // Column n = 40 - length/2 for the first character; a text too long for that starts at once.
  size_t half = length / 2;
  if (half + 2 > kCentreColumn) return 0;
  return kCentreColumn - half - 1;
}

std::string centringBlanks(size_t length) { return std::string(centringBlankCount(length), ' '); }

void writeAreaHeading(TextWriter& list, std::string_view plainTitle, std::string_view underline) {
  // The option reader never leaves the pattern empty; should it be, the default dash stands in.
  std::string_view pattern = underline.empty() ? std::string_view("-") : underline;
  // The empty line, the title and the underline put straight into the list's buffer: a board of
  // ten thousand small areas writes twenty thousand of these headings.
  size_t blanks = centringBlankCount(plainTitle.size());
  char* line = list.beginFill(2 + blanks + plainTitle.size() + 2 + kUnderlineWidth + 2);
  char* at = line;
  auto lineEnd = [&at] {
    at[0] = '\r';
    at[1] = '\n';
    at += 2;
  };
  lineEnd();
  std::memset(at, ' ', blanks);
  at += blanks;
  std::memcpy(at, plainTitle.data(), plainTitle.size());
  at += plainTitle.size();
  lineEnd();
  if (pattern.size() == 1) {
    std::memset(at, pattern.front(), kUnderlineWidth);
  } else {
    size_t from = 0;
    for (size_t i = 0; i < kUnderlineWidth; ++i) {
      at[i] = pattern[from];
      from = from + 1 == pattern.size() ? 0 : from + 1;
    }
  }
  at += kUnderlineWidth;
  lineEnd();
  list.endFill(at);
}

}  // namespace qx
