// The counters of one run, zeroed at its start and kept across areas.
#ifndef QUENDRIX_RUN_RUN_TOTALS_H_
#define QUENDRIX_RUN_RUN_TOTALS_H_

#include <cstdint>
#include <string>

namespace qx {

/// The size totals are kept in 64 bits: a large board holds far more than the 2 GiB that 32 bits
/// could count, and a wrapped total would be a wrong figure in the trailer.
struct RunTotals {
  int64_t filesListed = 0;
  std::string filesText;  ///< filesListed grouped; empty until the first area is listed
  int64_t grandTotal = 0;  ///< bytes listed
  uint64_t areasToList = 0;
  uint64_t areasDone = 0;
  double totalPercent = 0;
  /// Areas whose Files.BBS import was skipped, each told by an alarm: the run's exit status says
  /// so when it ends.
  uint64_t importsSkipped = 0;
};

}  // namespace qx

#endif  // QUENDRIX_RUN_RUN_TOTALS_H_
