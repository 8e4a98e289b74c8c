// The list archive's own entry: finding the area that receives the list, and giving the archive's
// entries in that area's .DIR file today's date and the archive's size.
#ifndef QUENDRIX_MAINT_LIST_ENTRY_REFRESH_H_
#define QUENDRIX_MAINT_LIST_ENTRY_REFRESH_H_

#include <string>
#include <string_view>

namespace qx {

struct RunState;

/// The .DIR form of an archive name: the list name upper-cased and padded to 8, ".", compression.
std::string listEntryName(std::string_view listName, std::string_view compression);

/// Reads the area table once more and sets run.listAreaDir and run.listAreaDirFile.
void findListArea(RunState& run);

/// Opens run.listAreaDirFile in every case (a missing one ends the run); when refreshListEntry is
/// 'Y' rewrites every entry named like the list archive (and the new-files archive).
void refreshListEntries(RunState& run);

}  // namespace qx

#endif  // QUENDRIX_MAINT_LIST_ENTRY_REFRESH_H_
