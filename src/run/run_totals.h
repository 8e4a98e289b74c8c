// The counters of one run, zeroed at its start and kept across areas.
#ifndef QUENDRIX_RUN_RUN_TOTALS_H_
#define QUENDRIX_RUN_RUN_TOTALS_H_

#include <cstdint>
#include <string>

namespace qx {

struct RunTotals {
  int32_t filesListed = 0;
  std::string filesText;  ///< filesListed grouped; empty until the first area is listed
  int32_t areaTotal = 0;  ///< blocks, or bytes once sizes are confirmed
  int32_t grandTotal = 0;
  uint16_t areasToList = 0;
  uint16_t areasDone = 0;
  double totalPercent = 0;
};

}  // namespace qx

#endif  // QUENDRIX_RUN_RUN_TOTALS_H_
