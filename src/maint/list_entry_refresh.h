// The list archive's own entry: finding the area that receives the list, and giving the archive's
// entries in that area's .DIR file today's date and the archive's size.
#ifndef QUENDRIX_MAINT_LIST_ENTRY_REFRESH_H_
#define QUENDRIX_MAINT_LIST_ENTRY_REFRESH_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/open_rules.h"
#include "platform/record_file.h"

namespace qx {

class Clock;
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

/// One list's archive as the refresh sees it: the list's base name, and the archive's path where
/// callers get it (or, when none was moved, where the archiver leaves it).
struct ListArchive {
  std::string listName;
  std::string path;
};

/// Opens the list area's .DIR file at `dirFilePath` by `dirRule` into `dir`, or throws IoError:
/// done in every case, before anything is published, so that a missing one ends the run first.
void openListDirFile(RecordFile& dir, std::string_view dirFilePath, OpenRule dirRule);

/// Gives every entry of `dir` named like one of `archives` (with extension `compression`) today's
/// date, as `clock` gives it when the entry is written, and that archive's size, measured at its
/// path. A clock before the board's first day (reset to 1970) has no day number to give: then no
/// entry is touched, and false says the refresh was held back.
bool refreshListEntries(RecordFile& dir, std::string_view compression,
                        const std::vector<ListArchive>& archives, Clock& clock);

}  // namespace qx

#endif  // QUENDRIX_MAINT_LIST_ENTRY_REFRESH_H_
