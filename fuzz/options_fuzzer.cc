// The configuration reader on any file: the input is quendrix.cfg. Whatever it holds, the run
// either stops on one of its messages or ends with a report, or every option keeps the form the
// rest of the run relies on.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/run_lock.h"
#include "run/option_reader.h"

namespace qx::fuzz {
namespace {

bool hasLowerCase(std::string_view text) {
  for (char c : text)
    if (c >= 'a' && c <= 'z') return true;
  return false;
}

bool isUpperLetterOption(char letter) { return !(letter >= 'a' && letter <= 'z'); }

/// Lines 13 and 14 name files the reader creates. A name that climbs out of the working directory
/// is the operator's own choice, but here it would litter the machine, so its separators become
/// underscores; nothing else in the input is changed.
std::string withListNamesKeptHere(std::string_view input) {
  std::string text(input);
  size_t line = 1;
  for (char& c : text) {
    if (c == '\n') {
      ++line;
    } else if ((line == 13 || line == 14) && (c == '\\' || c == '/' || c == ':')) {
      c = '_';
    }
  }
  return text;
}

void checkOptions(const RunOptions& o) {
  require(!o.systemPath.empty() && o.systemPath.back() == '\\', "systemPath ends in a backslash");
  require(o.systemPath.size() <= 256, "systemPath within its line");
  require(!hasLowerCase(o.arFlags), "arFlags upper case");
  for (char letter :
       {o.listPassworded, o.listNonValidated, o.listOffline, o.confirmSizes, o.updateDir,
        o.detailColumns, o.requestFormat, o.makeNewList, o.refreshListEntry, o.addComment})
    require(isUpperLetterOption(letter), "letters upper case");
  require(!o.listName.empty() && o.listName.size() <= 8, "listName of 1 to 8 characters");
  require(o.listName.find(' ') == std::string::npos, "listName without blanks");
  require(!o.newListName.empty() && o.newListName.size() <= 8, "newListName of 1 to 8 characters");
  require(o.newListName.find(' ') == std::string::npos, "newListName without blanks");
  require(o.compression.size() <= 3 && !hasLowerCase(o.compression), "compression");
  require(o.commentFile.size() <= 12 && !hasLowerCase(o.commentFile), "commentFile");
  require(o.commentFile.find(' ') == std::string::npos, "commentFile is one word");
  require(!hasLowerCase(o.listAreaName), "listAreaName upper case");
  require(o.listAreaName.find(' ') == std::string::npos, "listAreaName is one word");
  require(!o.underline.empty() && o.underline.find(' ') == std::string::npos, "underline");
  require(o.useFilesBbs == 'Y' || o.useFilesBbs == 'N', "useFilesBbs is Y or N");
  require(o.compression != "ARJ" || !o.archiverSwitches.empty(), "ARJ gets its switch");
}

}  // namespace
}  // namespace qx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qx::fuzz;
  InputDir dir;
  writeBytes(dir.path() / "quendrix.cfg", withListNamesKeptHere(asText(data, size)));

  qx::RunOptions options;
  qx::OptionFiles files;
  qx::ListOutputs outputs;
  qx::RunLock locks;
  const qx::OptionOutputs made{locks, outputs};
  std::optional<qx::OptionError> error;
  bool read = runToProperEnd([&] {
    error = qx::openOptionFiles({}, options, files);
    if (!error) error = qx::readOptions(files.config, options, &made);
  });
  if (!read || error) return 0;
  checkOptions(options);
  require(outputs.completeList.isOpen(), "the complete list is open");
  require(outputs.newList.isOpen() == qx::isYes(options.makeNewList),
          "new-files list open iff made");
  char format = options.requestFormat;
  require(outputs.requestList.isOpen() == (format == 'C' || format == 'F' || format == 'B'),
          "request list open iff a format is chosen");
  return 0;
}
