// A configuration file for tests: the 22 lines with plain defaults, any of which a test sets by
// its line number before writing the file.
#ifndef QUENDRIX_TESTS_SUPPORT_CONFIG_FILE_H_
#define QUENDRIX_TESTS_SUPPORT_CONFIG_FILE_H_

#include <array>
#include <string>

namespace qx::testing {

struct ConfigFile {
  /// Line 1 to 22 as the file will hold it.
  std::string& line(int number) { return lines.at(static_cast<size_t>(number - 1)); }
  /// The file's text, lines ended by CR LF.
  std::string text() const;
  void write(const std::string& hostPath) const;

  std::array<std::string, 22> lines = {
      "C:\\",       // systemPath
      "255",        // maxDsl
      "A",          // arFlags
      "N",          // listPassworded
      "N",          // listNonValidated
      "N",          // listOffline
      "N",          // confirmSizes
      "N",          // updateDir
      "B",          // detailColumns
      "N",          // requestFormat
      "Y",          // makeNewList
      "7",          // newDays
      "FILES",      // listName
      "NEWFILES",   // newListName
      "NO",         // compression
      "",           // archiverSwitches
      "N",          // refreshListEntry
      "LISTS",      // listAreaName
      "N",          // addComment
      "COMMENT.TXT",  // commentFile
      "",           // underline
      "N",          // useFilesBbs
  };
};

}  // namespace qx::testing

#endif  // QUENDRIX_TESTS_SUPPORT_CONFIG_FILE_H_
