// What the list writers take from a run: the options that shape the lists, read once by the run.
#ifndef QUENDRIX_LIST_LIST_OPTIONS_H_
#define QUENDRIX_LIST_LIST_OPTIONS_H_

#include <cstdint>

namespace qx {

struct ListOptions {
  char detailColumns = 'N';  ///< 'D', 'S', 'B'; any other letter lays out as 'N'
  bool listOffline = false;
  bool listNonValidated = false;
  bool confirmSizes = false;  ///< always set when updateDir is: the update needs the sizes on disk
  bool updateDir = false;
  uint8_t newDays = 0;
};

}  // namespace qx

#endif  // QUENDRIX_LIST_LIST_OPTIONS_H_
