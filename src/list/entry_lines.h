// The lines of one listed file: in the complete list after its name, and whole in the new-files
// list. The detail columns choose size and date; the description is cut once, at a space.
#ifndef QUENDRIX_LIST_ENTRY_LINES_H_
#define QUENDRIX_LIST_ENTRY_LINES_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "host/dir_entry.h"
#include "list/list_options.h"

namespace qx {


/// What the area section writer has prepared for the entry it lists.
struct ListedEntry {
  DirEntry entry;           ///< the record; its description is cut by writeEntryLines
  int32_t entrySize = 0;    ///< 0: offline (or missing when sizes are confirmed)
  int64_t sizeBytes = 0;    ///< the size the complete list shows, in bytes
  bool isNew = false;
  std::string descriptionRest;  ///< set by writeEntryLines; starts with the cut space
};

/// Cuts `description` before the last space at or before position limit + 1 and returns the rest
/// from that space on. Without such a space the cut is hard, at the limit, and the rest gets a
/// leading blank in place of the space, so that it lines up under the description all the same.
std::string cutDescription(std::string& description, size_t limit);

/// The complete list's text after the name: mark, middle columns, description, continuation.
void writeEntryLines(TextWriter& list, const ListOptions& options, ListedEntry& listed);

/// The whole entry in the new-files list when it is new and (listOffline or entrySize != 0); sets
/// entrySize to sizeBlocks.
void writeNewEntryLines(TextWriter& list, const ListOptions& options, ListedEntry& listed);

}  // namespace qx

#endif  // QUENDRIX_LIST_ENTRY_LINES_H_
