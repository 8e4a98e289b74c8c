// What the list writers take from a run: the options that shape the lists, read once by the run,
// and the list files an area or the banner is written into.
#ifndef QUENDRIX_LIST_LIST_OPTIONS_H_
#define QUENDRIX_LIST_LIST_OPTIONS_H_

#include <cstdint>

namespace qx {

class ListingOutput;
class TextWriter;

struct ListOptions {
  char detailColumns = 'N';  ///< 'D', 'S', 'B'; any other letter lays out as 'N'
  bool listOffline = false;
  bool listNonValidated = false;
  bool confirmSizes = false;  ///< always set when updateDir is: the update needs the sizes on disk
  bool updateDir = false;
  uint8_t newDays = 0;
};

/// The complete list, the new-files list when the run makes one, and a further output when the
/// run has one.
struct ListFiles {
  TextWriter& complete;
  TextWriter* newList = nullptr;
  ListingOutput* output = nullptr;
};

}  // namespace qx

#endif  // QUENDRIX_LIST_LIST_OPTIONS_H_
