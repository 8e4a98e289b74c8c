// The console on a real terminal (tmux): what the operator sees, and the terminal left usable
// however the program ends. The test program starts itself inside tmux; a variable tells the copy
// inside which ending to play before the test framework starts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/stop_signal.h"
#include "support/needed_tool.h"
#include "support/temp_dir.h"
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

std::string slurp(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// A tmux server of the test's own, with one 80 x 30 pane. The program runs under a shell that
/// survives an interrupt, notes the program's exit status in a file and then waits without
/// writing, so the pane keeps what the program left on it, cursor included.
class Tmux {
 public:
  Tmux() {
    std::ofstream(dir_.path() / "tmux.conf") << "set -g status off\n";
    socket_ = (dir_.path() / "socket").string();
  }
  ~Tmux() { run("kill-server"); }

  bool start(const std::string& scenario) {
    std::string program = std::string("env ") + kScenarioVariable + "=" + scenario +
                          " TERM=xterm-256color QUENDRIX_TERMINAL_READY=" + file("ready") +
                          " " + testing::sanitizerVariables() + " " +
                          testing::shellQuote(fs::read_symlink("/proc/self/exe").string());
    std::string command =
        "trap : INT; " + program + "; echo $? >" + file("status") + "; exec sleep 60";
    return run("new-session -d -s run -x 80 -y 30 " + testing::shellQuote(command)) == 0;
  }
  int run(const std::string& arguments) {
    std::string command = "tmux -u -f " + file("tmux.conf") + " -S " +
                          testing::shellQuote(socket_) + " " + arguments;
    return std::system((command + " >" + file("output") + " 2>&1").c_str());
  }
  std::string query(const std::string& arguments) {
    run(arguments);
    std::string text = slurp(dir_.path() / "output");
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
  /// Waits up to ten seconds for `done`.
  template <typename Condition>
  bool waitFor(Condition done) {
    for (int attempt = 0; attempt < 200; ++attempt) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  /// The program's exit status as the shell gives it (128 + N for signal N), once it has ended.
  std::string exitStatus() {
    auto status = [this] { return slurp(dir_.path() / "status"); };
    if (!waitFor([&] { return !status().empty(); })) return "still running";
    return status().substr(0, status().find('\n'));
  }
  /// Whether the cursor is shown, and its column and row counted from 0.
  std::string cursor() {
    return query("display -p -t run '#{cursor_flag} #{cursor_x} #{cursor_y}'");
  }
  /// The cursor once it reads `expected`, or as it stands after ten seconds: tmux takes what the
  /// program wrote in its own time.
  std::string cursorOnce(const std::string& expected) {
    waitFor([&] { return cursor() == expected; });
    return cursor();
  }
  bool ready() const { return fs::exists(dir_.path() / "ready"); }
  /// Row `row` (from 1) of the pane, as text.
  std::string row(int row) {
    std::string screen = query("capture-pane -p -t run");
    std::istringstream lines(screen);
    std::string line;
    for (int i = 0; i < row && std::getline(lines, line);) ++i;
    return line;
  }

 private:
  std::string file(const char* name) const {
    return testing::shellQuote((dir_.path() / name).string());
  }
  testing::TempDir dir_;
  std::string socket_;
};

class TerminalInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    QX_NEEDS_PROGRAM("tmux");
  }
  Tmux tmux_;
};

TEST_F(TerminalInTmux, ShowsTheScreenAsGlyphsAndLeavesTheCursorShownBelowIt) {
  ASSERT_TRUE(tmux_.start("restore"));
  ASSERT_EQ(tmux_.exitStatus(), "0");
  // The shell's cursor is shown again, on the row below the last one used (row 16).
  EXPECT_EQ(tmux_.cursorOnce("1 0 15"), "1 0 15");
  EXPECT_EQ(tmux_.row(1), "        ╔═══╗");
  EXPECT_EQ(tmux_.row(12), "    Cells ☺←[31m• end");
  EXPECT_EQ(tmux_.row(15), std::string(37, ' ') + "MISSING");
  // Colours: light cyan and white on blue, blinking light red.
  std::string coloured = tmux_.query("capture-pane -p -e -t run");
  EXPECT_NE(coloured.find("\x1b[96m\x1b[44m╔"), std::string::npos) << coloured;
  EXPECT_NE(coloured.find("\x1b[5m"), std::string::npos);
}

TEST_F(TerminalInTmux, AnExitWithoutARestoreStillRestores) {
  ASSERT_TRUE(tmux_.start("exit"));
  ASSERT_EQ(tmux_.exitStatus(), "3");
  EXPECT_EQ(tmux_.cursorOnce("1 0 15"), "1 0 15");
  EXPECT_EQ(tmux_.row(12), "    Cells ☺←[31m• end");
}

TEST_F(TerminalInTmux, CtrlCRestoresTheTerminalAndEndsWithTheSignalsStatus) {
  ASSERT_TRUE(tmux_.start("interrupt"));
  ASSERT_TRUE(tmux_.waitFor([this] { return tmux_.ready(); }));
  EXPECT_EQ(tmux_.cursorOnce("0 44 14"), "0 44 14");
  tmux_.run("send-keys -t run C-c");
  EXPECT_EQ(tmux_.exitStatus(), "130");
  EXPECT_EQ(tmux_.cursorOnce("1 0 15"), "1 0 15");
  // The terminal itself echoes the key ("^C") where the cursor stood.
  EXPECT_EQ(tmux_.row(15).substr(0, 44), std::string(37, ' ') + "MISSING");
}

}  // namespace
}  // namespace qx
