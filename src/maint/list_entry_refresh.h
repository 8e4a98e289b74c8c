// The list archive's own entry: finding the area that receives the list, and giving the archive's
// entries in that area's .DIR file today's date and the archive's size.
#ifndef QUENDRIX_MAINT_LIST_ENTRY_REFRESH_H_
#define QUENDRIX_MAINT_LIST_ENTRY_REFRESH_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace qx {

struct SystemRecord;

/// The area that receives the list archives.
struct ListArea {
  std::string dir;      ///< its directory, without a closing separator
  std::string dirFile;  ///< its .DIR file
  OpenRule dirFileRule = OpenRule::kRefuseLinks;  ///< how dirFile is opened
};

/// Reads the area table at `tablePath` once more for the last area whose dirName is
/// `listAreaName`. Without one the directory is `fallbackDir`: the run passes the directory of
/// the area it read last, where the board's own walk would have left it.
ListArea findListArea(std::string_view tablePath, std::string_view listAreaName,
                      std::string_view fallbackDir, const SystemRecord& system);

/// Opens the list area's .DIR file at `dirFilePath` by `dirRule` in every case (a missing one ends
/// the run) and gives every entry named like the archive of one of `listNames` (with extension
/// `compression`) today's date and the archive's size.
void refreshListEntries(std::string_view dirFilePath, OpenRule dirRule,
                        std::string_view compression, const std::vector<std::string>& listNames);

}  // namespace qx

#endif  // QUENDRIX_MAINT_LIST_ENTRY_REFRESH_H_
