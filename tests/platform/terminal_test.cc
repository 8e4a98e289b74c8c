// The console on a real terminal (tmux): what the operator sees, and the terminal left usable
// however the program ends. The test program starts itself inside tmux; a variable tells the copy
// inside which ending to play before the test framework starts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/stop_signal.h"
#include "support/file_text.h"
#include "support/needed_tool.h"
#include "support/temp_dir.h"
#include "support/tmux_pane.h"
#include "support/whole_run.h"

namespace qx {
namespace {

namespace fs = std::filesystem;

constexpr const char* kScenarioVariable = "QUENDRIX_TERMINAL_SCENARIO";

/// The part inside the terminal: a small panel, then the ending named by the scenario.
void playScenario(const std::string& scenario) {
  auto console = Console::forProcess();
  console->hideCursor();
  console->setBackground(1);
  console->setForeground(11);
  console->gotoXY(9, 1);
  console->write("\xC9\xCD\xCD\xCD\xBB");
  console->setForeground(15);
  console->gotoXY(5, 12);
  console->write("Cells \x01\x1b[31m\x07 end");
  console->setForeground(140);
  console->gotoXY(38, 15);
  console->write("MISSING");
  console->flush();
  if (scenario == "interrupt") {
    // As the program's run does: the stop ends the pause, the terminal is restored on the way out.
    installStopSignals();
    std::ofstream(std::getenv("QUENDRIX_TERMINAL_READY")) << "drawn";
    try {
      console->pause(20000);
    } catch (const StopSignalled& stopped) {
      console->restoreTerminal();
      std::_Exit(stopped.exitCode);
    }
    std::_Exit(7);  // not reached: the interrupt ends the pause
  }
  if (scenario == "exit") std::exit(3);  // no restore of its own: the exit hook does it
  console->restoreTerminal();
  std::_Exit(0);
}

const bool scenarioPlayed = [] {
  if (const char* scenario = std::getenv(kScenarioVariable)) playScenario(scenario);
  return false;
}();

/// This test program in an 80 x 30 pane of its own. It runs under a shell that survives an
/// interrupt, notes the program's exit status in a file and then waits without writing, so the
/// pane keeps what the program left on it, cursor included.
class TerminalInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    QX_NEEDS_PROGRAM("tmux");
  }

  bool start(const std::string& scenario) {
    std::string program = std::string("env ") + kScenarioVariable + "=" + scenario +
                          " TERM=xterm-256color QUENDRIX_TERMINAL_READY=" + file("ready") +
                          " " + testing::sanitizerVariables() + " " +
                          testing::shellQuote(fs::read_symlink("/proc/self/exe").string());
    std::string command =
        "trap : INT; " + program + "; echo $? >" + file("status") + "; exec sleep 60";
    pane_.emplace(dir_.path(), command, 80, 30);
    return pane_->started();
  }
  /// Waits up to ten seconds for `done`.
  template <typename Condition>
  static bool waitFor(Condition done) {
    return testing::waitUntil(done, std::chrono::seconds(10));
  }
  /// The program's exit status as the shell gives it (128 + N for signal N), once it has ended.
  std::string exitStatus() {
    auto status = [this] { return testing::fileText(dir_.path() / "status"); };
    if (!waitFor([&] { return !status().empty(); })) return "still running";
    return status().substr(0, status().find('\n'));
  }
  /// Whether the cursor is shown, and its column and row counted from 0.
  std::string cursor() { return pane_->display("#{cursor_flag} #{cursor_x} #{cursor_y}"); }
  /// The cursor once it reads `expected`, or as it stands after ten seconds: tmux takes what the
  /// program wrote in its own time.
  std::string cursorOnce(const std::string& expected) {
    waitFor([&] { return cursor() == expected; });
    return cursor();
  }
  bool ready() const { return fs::exists(dir_.path() / "ready"); }
  /// Row `row` (from 1) of the pane, as text.
  std::string row(int row) {
    std::vector<std::string> rows = pane_->rows();
    return static_cast<size_t>(row) <= rows.size() ? rows[static_cast<size_t>(row - 1)] : "";
  }

  std::string file(const char* name) const {
    return testing::shellQuote((dir_.path() / name).string());
  }

  testing::TempDir dir_;
  std::optional<testing::TmuxPane> pane_;  // after dir_: its server is killed before dir_ goes
};

TEST_F(TerminalInTmux, ShowsTheScreenAsGlyphsAndLeavesTheCursorShownBelowIt) {
  ASSERT_TRUE(start("restore"));
  ASSERT_EQ(exitStatus(), "0");
  // The shell's cursor is shown again, on the row below the last one used (row 16).
  EXPECT_EQ(cursorOnce("1 0 15"), "1 0 15");
  EXPECT_EQ(row(1), "        ╔═══╗");
  EXPECT_EQ(row(12), "    Cells ☺←[31m• end");
  EXPECT_EQ(row(15), std::string(37, ' ') + "MISSING");
  // Colours: light cyan and white on blue, blinking light red.
  std::string coloured = pane_->screen(true);
  EXPECT_NE(coloured.find("\x1b[96m\x1b[44m╔"), std::string::npos) << coloured;
  EXPECT_NE(coloured.find("\x1b[5m"), std::string::npos);
}

TEST_F(TerminalInTmux, AnExitWithoutARestoreStillRestores) {
  ASSERT_TRUE(start("exit"));
  ASSERT_EQ(exitStatus(), "3");
  EXPECT_EQ(cursorOnce("1 0 15"), "1 0 15");
  EXPECT_EQ(row(12), "    Cells ☺←[31m• end");
}

TEST_F(TerminalInTmux, CtrlCRestoresTheTerminalAndEndsWithTheSignalsStatus) {
  ASSERT_TRUE(start("interrupt"));
  ASSERT_TRUE(waitFor([this] { return ready(); }));
  EXPECT_EQ(cursorOnce("0 44 14"), "0 44 14");
  pane_->sendKeys("C-c");
  EXPECT_EQ(exitStatus(), "130");
  EXPECT_EQ(cursorOnce("1 0 15"), "1 0 15");
  // The terminal itself echoes the key ("^C") where the cursor stood.
  EXPECT_EQ(row(15).substr(0, 44), std::string(37, ' ') + "MISSING");
}

}  // namespace
}  // namespace qx
