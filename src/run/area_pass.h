// The area pass: a count of the areas to list, then every record of the area table in order,
// each selected area handed to the listing's outputs, its .DIR file opened, imported into and
// listed, and the total bar moved.
#ifndef QUENDRIX_RUN_AREA_PASS_H_
#define QUENDRIX_RUN_AREA_PASS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "host/area_record.h"

namespace qx {

class Clock;
class ListingOutput;
struct ListOutputs;
struct RunOptions;
struct SystemRecord;
class StatusPanel;

/// Whether an area is listed, and its flag check, which also decides whether a missing .DIR file
/// is shown: one rule for the count, the pass and the check of a board.
struct AreaSelection {
  AreaCheck check;
  bool listed = false;
};
AreaSelection selectArea(const AreaRecord& area, const RunOptions& options);

/// Counts the records of the table at `tablePath` that selectArea lists.
uint64_t countListedAreas(const RunOptions& options, std::string_view tablePath);

/// What the pass listed. The sizes are kept in 64 bits: a large board holds far more than the
/// 2 GiB that 32 bits could count, and a wrapped total would be a wrong figure in the trailer.
struct AreaPassResult {
  uint64_t areasListed = 0;
  int64_t filesListed = 0;
  int64_t bytesListed = 0;
  /// Areas whose Files.BBS import was skipped, each told by an alarm: the run's exit status says
  /// so when it ends.
  uint64_t importsSkipped = 0;
  /// Whether the alarm of a clock before the board's first day has been shown, which a run shows
  /// once.
  bool clockAlarmShown = false;
  /// The file directory of the area record read last: where the list area is looked for when the
  /// table names none.
  std::string lastAreaDir;

  /// The files listed, grouped, as the panel and the trailer show them; empty while no area is
  /// listed.
  std::string filesText() const;
};

/// The whole pass over the board's area table, into the lists of `files` that are open and into
/// `web` when the run has the web output; `clock` dates the imported entries and tells which
/// entries are new.
AreaPassResult runAreaPass(const RunOptions& options, const SystemRecord& system,
                           ListOutputs& files, ListingOutput* web, StatusPanel& panel,
                           Clock& clock);

}  // namespace qx

#endif  // QUENDRIX_RUN_AREA_PASS_H_
