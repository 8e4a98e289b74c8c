// Reads the command line and the 22 configuration lines into RunOptions, creating the request list
// and the list files at the lines that name them, so that a later bad line leaves them behind.
#include "run/option_reader.h"

#include <algorithm>

#include "list/request_list.h"
#include "platform/platform.h"
#include "run/run_options.h"
#include "run/run_state.h"
#include "run/status_panel.h"

namespace qx {

namespace {

constexpr std::string_view kListSuffix = ".lst";

constexpr std::string_view kConfigNotFound = "QUENDRIX.CFG Not Found. Please Correct";
constexpr std::string_view kMaxDslError = "MAX DSL Out of Range In QUENDRIX.CFG. Please Correct";
constexpr std::string_view kNewDaysError =
    "MAX Days For New Files List Out of Range In QUENDRIX.CFG. Please Correct";
constexpr std::string_view kListNameError =
    "Improper Output File Name In QUENDRIX.CFG. Please Correct";
constexpr std::string_view kNewListNameError =
    "Improper Output 'New File' Name In QUENDRIX.CFG. Please Correct";

constexpr size_t kSwitchesExamined = 3;
constexpr size_t kListNameWidth = 8;
constexpr size_t kCompressionWidth = 3;
constexpr size_t kCommentFileWidth = 12;

/// The next line, or an empty one past the end of a short file.
std::string nextLine(TextReader& file) {
  std::string line;
  if (!file.readLine(line)) line.clear();
  return line;
}

uint8_t numberOrStop(Console& console, std::string_view line, std::string_view message) {
  std::optional<uint8_t> value = numberValue(line);
  if (!value) stopOnConfigError(console, message);
  return *value;
}

/// A list's base name from the first 8 characters of its line, blanks removed. A line that starts
/// with a blank, or holds nothing, names no file (an empty name would make a file called ".lst").
std::string listNameOrStop(Console& console, std::string_view line, std::string_view message) {
  if (line.empty() || line.front() == ' ')
    stopOnConfigError(console, message);
  std::string name = fixedWidthValue(line, kListNameWidth);
  std::erase(name, ' ');
  return name;
}

/// True when a list at `listPath` would be a file the run uses already: the request list, the
/// configuration being read, or the header or footer to be copied. Creating the list would empty
/// that file, or two outputs would write into one. The host decides what is one file.
bool isFileInUse(const RunState& run, const std::string& listPath) {
  const RunOptions& o = run.options;
  return (run.requestList.isOpen() && sameFile(listPath, kRequestListName)) ||
         sameFile(listPath, o.configFileName) ||
         (o.headerOpen && sameFile(listPath, o.headerFileName)) ||
         (o.footerOpen && sameFile(listPath, o.footerFileName));
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = asciiUpper(c);
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void applySwitches(const std::vector<std::string>& arguments, RunOptions& options) {
  const RunOptions defaults;
  size_t examined = std::min(arguments.size(), kSwitchesExamined);
  for (size_t i = 0; i < examined; ++i) {
    const std::string& parameter = arguments[i];
    // Byte order, as DOS compares: an empty parameter, or blanks alone, is passed over.
    if (!(parameter > "   ") || parameter.size() < 2) continue;
    std::string* name = nullptr;
    const std::string* fallback = nullptr;
    switch (asciiUpper(parameter[1])) {
      case 'C': name = &options.configFileName; fallback = &defaults.configFileName; break;
      case 'H': name = &options.headerFileName; fallback = &defaults.headerFileName; break;
      case 'F': name = &options.footerFileName; fallback = &defaults.footerFileName; break;
      default: continue;
    }
    // A switch too short to hold a name of two characters leaves (or puts back) the default.
    *name = parameter.size() >= 4 ? parameter.substr(2) : *fallback;
  }
}

void openOptionFiles(RunState& run, const std::vector<std::string>& arguments) {
  RunOptions& options = run.options;
  applySwitches(arguments, options);
  if (run.configFile.open(options.configFileName) != 0)
    stopOnConfigError(run.console, kConfigNotFound);
  options.headerOpen = run.headerFile.open(options.headerFileName) == 0;
  options.footerOpen = run.footerFile.open(options.footerFileName) == 0;
}

void readOptions(RunState& run) {
  RunOptions& o = run.options;
  Console& console = run.console;
  TextReader& file = run.configFile;

  o.systemPath = wordValue(nextLine(file));
  if (o.systemPath.empty() || o.systemPath.back() != '\\') o.systemPath += '\\';
  // The board is known from here; no file is made before this line.
  run.locks.lock(o.systemPath);
  o.maxDsl = numberOrStop(console, nextLine(file), kMaxDslError);
  o.arFlags = asciiUpper(flagSetValue(nextLine(file)));
  o.listPassworded = letterValue(nextLine(file));
  o.listNonValidated = letterValue(nextLine(file));
  o.listOffline = letterValue(nextLine(file));
  o.confirmSizes = letterValue(nextLine(file));
  o.updateDir = letterValue(nextLine(file));
  // The update writes back the sizes on disk, so it confirms them whatever line 7 says.
  if (isYes(o.updateDir)) o.confirmSizes = 'Y';
  o.detailColumns = letterValue(nextLine(file));

  o.requestFormat = letterValue(nextLine(file));
  if (o.requestFormat == 'C' || o.requestFormat == 'F' || o.requestFormat == 'B') {
    run.requestList.create(kRequestListName);
    if (o.requestFormat == 'B') copyAliasFile(run.requestList);
  }

  o.makeNewList = letterValue(nextLine(file));
  o.newDays = numberOrStop(console, nextLine(file), kNewDaysError);

  o.listName = listNameOrStop(console, nextLine(file), kListNameError);
  std::string listPath = o.listName + std::string(kListSuffix);
  if (isFileInUse(run, listPath))
    stopOnConfigError(console, kListNameError);
  run.completeList.create(listPath);

  // The name is checked even when no new-files list is made.
  o.newListName = listNameOrStop(console, nextLine(file), kNewListNameError);
  if (isYes(o.makeNewList)) {
    // Both lists open on one file would write over each other.
    std::string newListPath = o.newListName + std::string(kListSuffix);
    if (equalIgnoringCase(o.newListName, o.listName) || sameFile(newListPath, listPath) ||
        isFileInUse(run, newListPath))
      stopOnConfigError(console, kNewListNameError);
    run.newList.create(newListPath);
  }

  o.compression = asciiUpper(fixedWidthValue(nextLine(file), kCompressionWidth));
  o.archiverSwitches = switchTextValue(nextLine(file));
  if (o.archiverSwitches.empty() && o.compression == "ARJ") o.archiverSwitches = "a";
  o.refreshListEntry = letterValue(nextLine(file));
  o.listAreaName = asciiUpper(wordValue(nextLine(file)));
  o.addComment = letterValue(nextLine(file));
  o.commentFile = asciiUpper(wordValue(fixedWidthValue(nextLine(file), kCommentFileWidth)));
  o.underline = wordValue(nextLine(file));
  if (o.underline.empty()) o.underline = "-";
  o.useFilesBbs = letterValue(nextLine(file)) == 'Y' ? 'Y' : 'N';
}

char letterValue(std::string_view line) {
  // An empty line gives a blank, which every letter option reads as no, or none of its choices.
  return line.empty() ? ' ' : asciiUpper(line.front());
}

std::optional<uint8_t> numberValue(std::string_view line) {
  size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  size_t end = line.find(' ', start);
  std::string_view token = line.substr(start, end == std::string_view::npos ? end : end - start);

  bool negative = false;
  if (token.front() == '+' || token.front() == '-') {
    negative = token.front() == '-';
    token.remove_prefix(1);
  }
  int base = 10;
  if (!token.empty() && token.front() == '$') {
    base = 16;
    token.remove_prefix(1);
  }
  if (token.empty()) return std::nullopt;

  int value = 0;
  for (char c : token) {
    int digit = hexDigit(c);
    if (digit < 0 || digit >= base) return std::nullopt;
    value = value * base + digit;
    if (value > 255) return std::nullopt;  // stops before an overflow, too
  }
  if (negative && value != 0) return std::nullopt;
  return static_cast<uint8_t>(value);
}

std::string wordValue(std::string_view line) { return std::string(line.substr(0, line.find(' '))); }

std::string flagSetValue(std::string_view line) {
  size_t blank = line.find(' ');
  return std::string(blank == std::string_view::npos ? line : line.substr(0, blank + 1));
}

std::string fixedWidthValue(std::string_view line, size_t width) {
  return std::string(line.substr(0, width));
}

std::string switchTextValue(std::string_view line) {
  for (size_t i = 0; i + 2 < line.size(); ++i) {
    if (line[i] == ' ' && line[i + 2] == ' ') return std::string(line.substr(0, i));
  }
  return std::string(line);
}

}  // namespace qx
