// The options of a run: the 22 lines of the configuration file in line order, the names of the
// three files the command line chooses, and whether the header and footer could be opened.
#ifndef QUENDRIX_RUN_RUN_OPTIONS_H_
#define QUENDRIX_RUN_RUN_OPTIONS_H_

#include <cstdint>
#include <string>

#include "pack/packing.h"

namespace qx {

/// Letters are stored upper case; for every yes/no option only 'Y' means yes.
struct RunOptions {
  std::string systemPath;  ///< ends in a backslash
  uint8_t maxDsl = 0;
  std::string arFlags;  ///< upper case; may end in the blank that closed the letters
  char listPassworded = 'N';
  char listNonValidated = 'N';
  char listOffline = 'N';
  char confirmSizes = 'N';  ///< 'Y' also whenever updateDir is 'Y'
  char updateDir = 'N';
  char detailColumns = 'N';  ///< 'D', 'S', 'B'; any other letter lays out as 'N'
  char requestFormat = ' ';  ///< 'C', 'F', 'B'; any other: no request list
  char makeNewList = 'N';
  uint8_t newDays = 0;
  std::string listName;     ///< at most 8 characters, blanks removed
  std::string newListName;  ///< at most 8 characters, blanks removed
  std::string compression;  ///< at most 3 characters, upper case
  std::string archiverSwitches;
  char refreshListEntry = 'N';
  std::string listAreaName;  ///< upper case
  char addComment = 'N';
  std::string commentFile;  ///< at most 12 characters, upper case
  std::string underline = "-";
  char useFilesBbs = 'N';  ///< 'Y' or 'N'

  std::string configFileName = "quendrix.cfg";
  std::string headerFileName = "header.txt";
  std::string footerFileName = "Footer.txt";
  bool headerOpen = false;
  bool footerOpen = false;
  /// /W: the web pages and the feed, into webDirectory.
  bool webOutput = false;
  std::string webDirectory = "WEB";
};

inline bool isYes(char letter) { return letter == 'Y'; }

/// The options the packing steps take, from the run's.
inline PackOptions packOptionsOf(const RunOptions& options) {
  PackOptions pack;
  pack.compression = options.compression;
  pack.archiverSwitches = options.archiverSwitches;
  pack.listName = options.listName;
  if (isYes(options.makeNewList))
    pack.newListName = options.newListName;
  else
    pack.unmadeListName = options.newListName;
  pack.addComment = isYes(options.addComment);
  pack.commentFile = options.commentFile;
  return pack;
}

}  // namespace qx

#endif  // QUENDRIX_RUN_RUN_OPTIONS_H_
