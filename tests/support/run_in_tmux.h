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

  /// Shell commands of a test's own around the program in the pane.
  struct PaneSteps {
    std::string wrapper;  ///< environment settings right before the program ("TERM=dumb")
    std::string before;   ///< run first, in the pane's shell
    std::string after;    ///< run once the program has ended, before its exit code is written
  };
  /// Writes the configuration and starts the run in a pane of `columns` x `rows`, its process
  /// number in pid_; nullptr where tmux did not start. The pane takes UTF-8, and the program is
  /// told so (LC_ALL) unless `steps.wrapper` says otherwise.
  std::unique_ptr<TmuxPane> startRun(int columns, int rows, const PaneSteps& steps = {});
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
