// Runs of the program as another user than the test's own, as a nightly schedule makes them when
// the board's files belong to the board and the schedule runs as someone else.
#ifndef QUENDRIX_TESTS_SUPPORT_OTHER_USER_H_
#define QUENDRIX_TESTS_SUPPORT_OTHER_USER_H_

#include <string>

#include "support/temp_dir.h"

namespace qx::testing {

/// The user and group the other user's files belong to, for chown.
inline constexpr const char* kOtherUser = "65534:65534";
/// The command that runs the rest of its line as that user.
inline constexpr const char* kAsOtherUser = "setpriv --reuid=65534 --regid=65534 --clear-groups";

/// Whether this machine lets a test run a program as the other user (root, with setpriv).
bool canRunAsOtherUser();

/// A copy of the built program that the other user can reach and run. The build tree is the
/// test user's and may sit under a directory nobody else may enter (a clone in /root, or in a
/// directory made by mktemp -d), so the program is copied into a directory of its own, open to all.
class ProgramCopy {
 public:
  ProgramCopy();
  const std::string& path() const { return path_; }

 private:
  TempDir dir_;
  std::string path_;
};

}  // namespace qx::testing

#endif  // QUENDRIX_TESTS_SUPPORT_OTHER_USER_H_
