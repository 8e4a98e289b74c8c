// The new-files list's part of each area: its heading, whether or not the area holds new files,
// and the entries new within the configured days.
#include "list/new_files_list.h"

#include "list/area_heading.h"
#include "list/complete_list.h"
#include "list/entry_lines.h"

namespace qx {

void NewFilesList::beginArea(const ListedArea& area) {
  writeAreaHeading(list_, area.plainTitle, underline_);
}

void NewFilesList::listEntry(const ListedEntry& listed) {
  writeNewEntryLines(list_, options_, listed, complete_.lastEntryLines());
}

}  // namespace qx
