// The walk over one area's .DIR file: its entries taken with the skip rules, sizes confirmed and
// written back when configured, each listed entry decoded once and handed to every output, and
// the task bar.
#ifndef QUENDRIX_LIST_AREA_SECTION_H_
#define QUENDRIX_LIST_AREA_SECTION_H_

#include <cstdint>
#include <string_view>

#include "list/list_options.h"
#include "list/listing_output.h"
#include "platform/record_file.h"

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

/// Lists the area `area` into every output of `outputs`, from its .DIR file `dirFile`, open for
/// reading and writing at its start, as the area pass has it from making sure that it opens;
/// closes the file. Whether an entry is new is told by today's date as `clock` gives it.
AreaResult listArea(const ListOptions& options, ListingOutputs outputs, AreaProgress& progress,
                    Clock& clock, const ListedArea& area, RecordFile& dirFile);

}  // namespace qx

#endif  // QUENDRIX_LIST_AREA_SECTION_H_
