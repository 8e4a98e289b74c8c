// The new-files list's part of each area: its heading, whether or not the area holds new files.
// Its entries are written with the complete list's, in entry_lines.cc.
#include "list/new_files_list.h"

#include "list/area_heading.h"

namespace qx {

void NewFilesList::beginArea(const ListedArea& area) {
  writeAreaHeading(list_, area.plainTitle, underline_);
}

}  // namespace qx
