// The complete list's part of each area: an empty line and the heading before its entries, which
// are written with the new-files list's in entry_lines.cc, and the count of what was listed.
#include "list/complete_list.h"

#include "list/area_heading.h"
#include "list/text_helpers.h"
#include "platform/text_writer.h"

namespace qx {

void CompleteList::beginArea(const ListedArea& area) {
  list_.writeLine("");
  writeAreaHeading(list_, area.plainTitle, underline_);
}

void CompleteList::endArea(const AreaResult& result) {
  if (!result.dirFileListed) return;
  list_.writeLine("");
  std::string countLine = "**** File Count " + groupThousands(result.entriesListed) +
                          " For A Total of " + groupThousands(static_cast<uint64_t>(result.bytes)) +
                          " Bytes ****";
  list_.write(centringBlanks(countLine.size()));
  list_.writeLine(countLine);
}

}  // namespace qx
