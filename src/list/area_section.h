// The body of one area's section: its entries walked with the skip rules, sizes confirmed and
// written back when configured, each entry's lines, the request-list lines of the complete form,
// the task bar and the centred count line.
#ifndef QUENDRIX_LIST_AREA_SECTION_H_
#define QUENDRIX_LIST_AREA_SECTION_H_

#include <cstdint>
#include <string_view>

#include "list/list_options.h"
#include "platform/open_rules.h"
#include "platform/record_file.h"
#include "platform/text_writer.h"

namespace qx {

class Clock;

/// The panel operations an area's listing drives.
class AreaProgress {
 public:
  virtual ~AreaProgress() = default;
  /// The task bar at `percent` of the area's records.
  virtual void showTaskProgress(double percent) = 0;
  /// The .DIR file ends inside a record: the alarm, once, before that record is listed.
  virtual void showCorruptDirFile() = 0;
  /// The directory of the area's files cannot be reached (a drive this night's map lacks, a
  /// directory not mounted): the alarm, once an area, naming `directory`.
  virtual void showUnreachableDirectory(std::string_view directory) = 0;
};

/// What one area added to the lists.
struct AreaResult {
  uint64_t entriesListed = 0;
  int64_t bytes = 0;  ///< the sizes listed: confirmed bytes, or 128 bytes a stored block
};

/// Lists the area whose .DIR file is `dirPath` (opened by `dirRule`) and whose files are in
/// `areaDir` into `lists`; `requestList`, when given, gets a line for each entry listed (the
/// complete form). Whether an entry is new is told by today's date as `clock` gives it.
AreaResult listArea(const ListOptions& options, const ListFiles& lists, TextWriter* requestList,
                    AreaProgress& progress, Clock& clock, std::string_view areaDir,
                    std::string_view dirPath, OpenRule dirRule);
/// The same over the .DIR file `dirFile`, open for reading and writing at its start, as the area
/// pass has it from making sure that it opens; closes it.
AreaResult listArea(const ListOptions& options, const ListFiles& lists, TextWriter* requestList,
                    AreaProgress& progress, Clock& clock, std::string_view areaDir,
                    RecordFile& dirFile);

}  // namespace qx

#endif  // QUENDRIX_LIST_AREA_SECTION_H_
