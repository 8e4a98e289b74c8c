// The words of a command line that are not switches: the usage and the version, which start no
// run, the check of what a run would do, and a long option the program does not know, which is
// refused before anything is touched. A newcomer's first command must never start a run that
// rewrites a board's files.
#ifndef QUENDRIX_RUN_USAGE_H_
#define QUENDRIX_RUN_USAGE_H_

#include <string>
#include <vector>

namespace qx {

/// The exit status of a command line with a long option the program does not know.
constexpr int kUnknownOptionExit = 64;

/// What a command line asks for.
struct CommandRequest {
  enum class Kind { kRun, kCheck, kUsage, kVersion, kUnknownOption };
  Kind kind = Kind::kRun;
  /// The parameters a run or a check reads its switches from: the command line without "--check".
  std::vector<std::string> switches;
  /// What the program prints and leaves with, for kUsage, kVersion and kUnknownOption.
  std::string text;
};

/// "--help", "/?" or "-?" given alone: the usage; "--version" alone: the version. Any parameter
/// that starts with "--" and is none of these nor "--check" is refused (kUnknownOption), wherever
/// it stands. "--check" anywhere asks for the check, with the other parameters as its switches.
/// Every other command line is a run under the switch rules, in which "--help" beside other
/// parameters selects no file and is ignored.
CommandRequest readCommandRequest(const std::vector<std::string>& arguments);

}  // namespace qx

#endif  // QUENDRIX_RUN_USAGE_H_
