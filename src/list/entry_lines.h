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
  DirEntry entry;           ///< the record as read (or as its size was written back)
  int32_t entrySize = 0;    ///< 0: offline (or missing when sizes are confirmed)
  int64_t sizeBytes = 0;    ///< the size the complete list shows, in bytes
  bool isNew = false;
  size_t descriptionKept = 0;    ///< set by writeEntryLines: the description's first-line part
  bool blankBeforeRest = false;  ///< set by writeEntryLines: the cut was hard (DescriptionCut)
  /// Set by writeEntryLines: what it put in the complete list, the name first, in that list's
  /// buffer, so it is good only until the complete list is written again.
  std::string_view completeText;

  /// The description after its first-line part: from the cut space on, or empty.
  std::string_view descriptionRest() const { return entry.description.text().substr(descriptionKept); }
};

/// A description divided between the first line of an entry and its continuation.
struct DescriptionCut {
  std::string_view kept;
  std::string_view rest;  ///< from the cut space on; empty when the description fits
  /// A hard cut: the rest has no space to open it, so a blank stands in for one, and the rest
  /// still lines up under the description.
  bool blankBeforeRest = false;
};

/// A description of more than `limit` characters is cut before the last space at or before
/// position limit + 1, which opens the rest; without such a space it is cut hard at the limit.
/// Inline: every listed entry is cut.
inline DescriptionCut cutDescription(std::string_view description, size_t limit) {
  if (description.size() <= limit) return {description, {}, false};
  size_t space = description.rfind(' ', limit);
  if (space != std::string_view::npos)
    return {description.substr(0, space), description.substr(space), false};
  return {description.substr(0, limit), description.substr(limit), true};
}

/// The entry in the complete list: name, mark, middle columns, description, continuation.
void writeEntryLines(TextWriter& list, const ListOptions& options, ListedEntry& listed);

/// The whole entry in the new-files list when it is new and (listOffline or entrySize != 0); sets
/// entrySize to sizeBlocks. Called after writeEntryLines of the same entry, before the complete
/// list is written again.
void writeNewEntryLines(TextWriter& list, const ListOptions& options, ListedEntry& listed);

}  // namespace qx

#endif  // QUENDRIX_LIST_ENTRY_LINES_H_
