// The other user's copy of the program, made with the standard library alone.
#include "support/other_user.h"

#include <cstdlib>
#include <filesystem>

namespace qx::testing {

namespace fs = std::filesystem;

bool canRunAsOtherUser() {
  return std::system((std::string(kAsOtherUser) + " true >/dev/null 2>&1").c_str()) == 0;
}

ProgramCopy::ProgramCopy() : path_((dir_.path() / "quendrix").string()) {
  fs::copy_file(QUENDRIX_BINARY, path_);
  const fs::perms everyoneRuns = fs::perms::owner_all | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read |
                                 fs::perms::others_exec;
  fs::permissions(dir_.path(), everyoneRuns);
  fs::permissions(path_, everyoneRuns);
}

}  // namespace qx::testing
