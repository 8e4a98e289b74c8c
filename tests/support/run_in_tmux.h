// Whole runs on a real terminal: a small board of two areas, and the program run in a tmux pane
// by a shell that leaves the exit code in a file and keeps the pane open, so that the screen can
// be read while the program works and after it has ended.
#ifndef QUENDRIX_TESTS_SUPPORT_RUN_IN_TMUX_H_
#define QUENDRIX_TESTS_SUPPORT_RUN_IN_TMUX_H_

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "support/board_fixture.h"
#include "support/tmux_pane.h"

namespace qx::testing {

class RunInTmux : public BoardFixture {
 protected:
  /// The board: the system record, a utilities area of two files and the list area.
  RunInTmux();
  void SetUp() override;

  /// Writes the configuration and starts the run in a pane of `columns` x `rows`, its process
  /// number in pid_; nullptr where tmux did not start.
  std::unique_ptr<TmuxPane> startRun(int columns, int rows);
  std::string pidFile() const { return (root_.path() / "pid").string(); }
  std::string exitCodeFile() const { return (root_.path() / "exit-code").string(); }
  /// Whether the shell has written the exit code in full.
  bool ended() const;
  /// The exit code once the program has ended, within `limit`.
  std::optional<int> waitForEnd(std::chrono::seconds limit = std::chrono::seconds(60)) const;

  int pid_ = 0;
};

}  // namespace qx::testing

#endif  // QUENDRIX_TESTS_SUPPORT_RUN_IN_TMUX_H_
