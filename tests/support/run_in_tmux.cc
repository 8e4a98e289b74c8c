// The run under a shell of the pane's own, which outlives it so that its last screen stays.
#include "support/run_in_tmux.h"

#include "board/board_writer.h"
#include "support/needed_tool.h"
#include "support/stopped_process.h"
#include "support/whole_run.h"

namespace qx::testing {

namespace fs = std::filesystem;

RunInTmux::RunInTmux() {
  writeStatus();
  writeDir("Files/Util/Util.Dir", {entryDated("tree.com", 4, 700, "Directory tree"),
                                   entryDated("clubcalc.zip", 2240, 2, "Spreadsheet templates")});
  writeDir("Files/Lists/Lists.Dir", {entryDated("files.zip", 10, 30, "Complete list of the files")});
}

void RunInTmux::SetUp() { QX_NEEDS_PROGRAM("tmux"); }

std::unique_ptr<TmuxPane> RunInTmux::startRun(int columns, int rows, const PaneSteps& steps) {
  config.write(work("quendrix.cfg"));
  // Files left by an earlier run in the same directory would make pidFrom and ended() answer at
  // once with old values.
  fs::remove(pidFile());
  fs::remove(exitCodeFile());
  std::string program = programCommand("LC_ALL=C.UTF-8 " + steps.wrapper);
  // The program's status is saved before `steps.after` runs, since its commands would replace $?.
  // The exit code is written last, so whoever sees it knows those steps are over; the sleep then
  // holds the pane open.
  std::string command = "cd " + shellQuote(work("")) + " || exit 1\n" + steps.before + "\n" +
                        writingItsPid(program, pidFile()) + "; status=$?; " + steps.after +
                        "\necho $status >" + shellQuote(exitCodeFile()) + "; exec sleep 600";
  auto pane = std::make_unique<TmuxPane>(root_.path(), command, columns, rows);
  if (!pane->started()) return nullptr;
  // Waits for the program's shell to write its number; 0 after 30 seconds, and the pane is
  // returned all the same.
  pid_ = pidFrom(pidFile());
  return pane;
}

bool RunInTmux::ended() const {
  if (!fs::exists(exitCodeFile())) return false;
  std::string text = board::readText(exitCodeFile());
  // The shell creates the file before echo fills it, so only the closing newline proves the number
  // complete.
  return !text.empty() && text.back() == '\n';
}

std::optional<int> RunInTmux::waitForEnd(std::chrono::seconds limit) const {
  if (!waitUntil([this] { return ended(); }, limit)) return std::nullopt;
  return std::stoi(board::readText(exitCodeFile()));
}

}  // namespace qx::testing
