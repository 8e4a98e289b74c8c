// Reads the command line and the 22 configuration lines into RunOptions, creating the request list
// and the list files at the lines that name them, so that a later bad line leaves them behind.
#include "run/option_reader.h"

#include <algorithm>

#include "list/request_list.h"
#include "platform/dos_case.h"
#include "platform/dos_path.h"
#include "platform/file_status.h"
#include "platform/text_reader.h"
#include "run/naming_lines.h"
#include "run/run_options.h"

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

/// The lines of the configuration file in turn, each counted, so that a message about one can be
/// followed by the line that names the file and the line.
class ConfigLines {
 public:
  ConfigLines(TextReader& config, const RunOptions& options) : config_(config), options_(options) {}

  /// The next line, or an empty one past the end of a short file.
  std::string_view next() {
    if (!config_.readLine(line_)) line_.clear();
    ++number_;
    return line_;
  }

  /// `message` about the line read last.
  OptionError error(std::string_view message) const {
    return {message, configurationNaming(options_, number_, line_)};
  }

  /// A list's base name from the first 8 characters of its line, blanks removed. A line that
  /// starts with a blank, or holds nothing, names no file (an empty name would make a file called
  /// ".lst").
  std::optional<std::string> listName() {
    std::string_view line = next();
    if (line.empty() || line.front() == ' ') return std::nullopt;
    std::string name = fixedWidthValue(line, kListNameWidth);
    std::erase(name, ' ');
    return name;
  }

 private:
  TextReader& config_;
  const RunOptions& options_;
  std::string line_;
  int number_ = 0;
};

/// Whether two outputs would be one file. A run has created the first already, so the host can
/// say; a check creates nothing, so two names the host does not hold are taken for one file when
/// they reach the same host path, ignoring case as a DOS name is read.
bool wouldBeOneFile(std::string_view a, std::string_view b, bool created) {
  if (sameFile(a, b)) return true;
  return !created && equalIgnoringCase(toHostPath(a).path, toHostPath(b).path);
}

bool makesRequestList(const RunOptions& o) {
  return o.requestFormat == 'C' || o.requestFormat == 'F' || o.requestFormat == 'B';
}

/// True when a list at `listPath` would be a file the run uses already: the request list, the
/// configuration being read, or the header or footer to be copied. Creating the list would empty
/// that file, or two outputs would write into one. The host decides what is one file.
bool isFileInUse(const RunOptions& o, const std::string& listPath, bool created) {
  return (makesRequestList(o) && wouldBeOneFile(listPath, kRequestListName, created)) ||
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
  // The web output came after the three switches and is looked for on the whole line, so that
  // adding it to a nightly command line moves none of them.
  for (const std::string& parameter : arguments) {
    if (!(parameter > "   ") || parameter.size() < 2 || asciiUpper(parameter[1]) != 'W') continue;
    options.webOutput = true;
    options.webDirectory = parameter.size() >= 4 ? parameter.substr(2) : defaults.webDirectory;
  }
}

std::optional<OptionError> openOptionFiles(const std::vector<std::string>& arguments,
                                           RunOptions& options, OptionFiles& files) {
  applySwitches(arguments, options);
  if (files.config.open(options.configFileName) != 0)
    return OptionError{kConfigNotFound, configurationNaming(options)};
  options.headerOpen = files.header.open(options.headerFileName) == 0;
  options.footerOpen = files.footer.open(options.footerFileName) == 0;
  return std::nullopt;
}

std::optional<OptionError> readOptions(TextReader& config, RunOptions& o,
                                       const OptionOutputs* outputs) {
  ConfigLines lines(config, o);
  const bool create = outputs != nullptr;

  o.systemPath = wordValue(lines.next());
  if (o.systemPath.empty() || o.systemPath.back() != '\\') o.systemPath += '\\';
  // The board is known from here; no file is made before this line.
  if (create) outputs->locks.lock(o.systemPath);
  std::optional<uint8_t> maxDsl = numberValue(lines.next());
  if (!maxDsl) return lines.error(kMaxDslError);
  o.maxDsl = *maxDsl;
  o.arFlags = asciiUpper(flagSetValue(lines.next()));
  o.listPassworded = letterValue(lines.next());
  o.listNonValidated = letterValue(lines.next());
  o.listOffline = letterValue(lines.next());
  o.confirmSizes = letterValue(lines.next());
  o.updateDir = letterValue(lines.next());
  // The update writes back the sizes on disk, so it confirms them whatever line 7 says.
  if (isYes(o.updateDir)) o.confirmSizes = 'Y';
  o.detailColumns = letterValue(lines.next());

  o.requestFormat = letterValue(lines.next());
  if (create && makesRequestList(o)) {
    outputs->files.requestList.writeOver(kRequestListName);
    if (o.requestFormat == 'B') copyAliasFile(outputs->files.requestList);
  }

  o.makeNewList = letterValue(lines.next());
  std::optional<uint8_t> newDays = numberValue(lines.next());
  if (!newDays) return lines.error(kNewDaysError);
  o.newDays = *newDays;

  std::optional<std::string> listName = lines.listName();
  if (!listName) return lines.error(kListNameError);
  o.listName = *listName;
  std::string listPath = o.listName + std::string(kListSuffix);
  if (isFileInUse(o, listPath, create)) return lines.error(kListNameError);
  if (create) outputs->files.completeList.writeOver(listPath);

  // The name is checked even when no new-files list is made.
  std::optional<std::string> newListName = lines.listName();
  if (!newListName) return lines.error(kNewListNameError);
  o.newListName = *newListName;
  if (isYes(o.makeNewList)) {
    // Both lists open on one file would write over each other.
    std::string newListPath = o.newListName + std::string(kListSuffix);
    if (equalIgnoringCase(o.newListName, o.listName) ||
        wouldBeOneFile(newListPath, listPath, create) || isFileInUse(o, newListPath, create))
      return lines.error(kNewListNameError);
    if (create) outputs->files.newList.writeOver(newListPath);
  }

  o.compression = asciiUpper(fixedWidthValue(lines.next(), kCompressionWidth));
  o.archiverSwitches = switchTextValue(lines.next());
  if (o.archiverSwitches.empty() && o.compression == "ARJ") o.archiverSwitches = "a";
  o.refreshListEntry = letterValue(lines.next());
  o.listAreaName = asciiUpper(wordValue(lines.next()));
  o.addComment = letterValue(lines.next());
  o.commentFile = asciiUpper(wordValue(fixedWidthValue(lines.next(), kCommentFileWidth)));
  o.underline = wordValue(lines.next());
  if (o.underline.empty()) o.underline = "-";
  o.useFilesBbs = letterValue(lines.next()) == 'Y' ? 'Y' : 'N';
  return std::nullopt;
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
