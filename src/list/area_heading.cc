// The heading of an area in a list: the title centred over an underline of 79 characters.
#include "list/area_heading.h"

#include "platform/text_writer.h"

namespace qx {

namespace {

constexpr size_t kUnderlineWidth = 79;
constexpr size_t kCentreColumn = 40;

}  // namespace

std::string centringBlanks(size_t length) {
  // Column n = 40 - length/2 for the first character; a text too long for that starts at once.
  size_t half = length / 2;
  if (half + 2 > kCentreColumn) return std::string();
  return std::string(kCentreColumn - half - 1, ' ');
}

void writeAreaHeading(TextWriter& list, std::string_view plainTitle, std::string_view underline) {
  list.writeLine("");
  list.write(centringBlanks(plainTitle.size()));
  list.writeLine(plainTitle);
  // The option reader never leaves the pattern empty; should it be, the default dash stands in.
  std::string_view pattern = underline.empty() ? std::string_view("-") : underline;
  // Put straight into the list's buffer: a board of ten thousand small areas writes twenty
  // thousand of these lines.
  char* line = list.beginFill(kUnderlineWidth + 2);
  for (size_t i = 0; i < kUnderlineWidth; ++i) line[i] = pattern[i % pattern.size()];
  line[kUnderlineWidth] = '\r';
  line[kUnderlineWidth + 1] = '\n';
  list.endFill(line + kUnderlineWidth + 2);
}

}  // namespace qx
