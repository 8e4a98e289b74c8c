// What the program prints instead of running when it is asked how it is used or which version it
// is: a newcomer's first command must never start a run that rewrites a board's files.
#ifndef QUENDRIX_RUN_USAGE_H_
#define QUENDRIX_RUN_USAGE_H_

#include <optional>
#include <string>
#include <vector>

namespace qx {

/// The usage text for "--help", "/?" or "-?" given alone, the version line for "--version" given
/// alone; nothing for every other command line, which starts a run under the switch rules (there
/// the second character of these words selects no file, so they would be ignored).
std::optional<std::string> usageOrVersionFor(const std::vector<std::string>& arguments);

}  // namespace qx

#endif  // QUENDRIX_RUN_USAGE_H_
