// The run under an operator's hands, on a real terminal: keys typed while it works neither show
// nor stay behind, the terminal's own settings come back however the run ends, a terminal that
// starts small shows the panel once it is large enough, the rows below the panel hold the report
// alone, and a terminal that takes no UTF-8 is sent only bytes it can show. The run is held in
// its archiver step by an archiver of the test's own, which waits for a file the test writes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board/board_writer.h"
#include "platform/live_terminal.h"
#include "support/file_text.h"
#include "support/run_in_tmux.h"
#include "support/stopped_process.h"
#include "support/whole_run.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kZippingStep = "Zipping Files List";

class OperatorTerminalInTmux : public RunInTmux {
 protected:
  OperatorTerminalInTmux() {
    config.line(15) = "ZIP";
    writeAreaTable({{"General Utilities", "UTIL", "C:\\FILES\\UTIL\\", "", 10, 'A'},
                    {"File Lists", "LISTS", "C:\\FILES\\LISTS\\", "", 0, 'A'}});
  }

  std::string marker(const std::string& name) const { return root_.file("held/" + name); }
  void touch(const std::string& name) const { board::writeFile(marker(name), ""); }

  /// The archiver of the working directory: it notes that it started and waits for "go"; with
  /// "fail" it then ends without an archive, else it is zip. With "stubborn" it takes the run's
  /// request to stop as a note ("asked") and goes on waiting. Left waiting by a run that ended at
  /// once (a second stop signal), it ends when the test's directory goes.
  void holdArchiver() const {
    fs::remove_all(root_.path() / "held");
    fs::create_directories(root_.path() / "held");
    const std::string held = shellQuote((root_.path() / "held").string());
    board::writeFile(work("pkzip"), "#!/bin/sh\n"
                                    "[ -e " + held + "/stubborn ] && trap ': >" + held +
                                        "/asked' TERM\n"
                                    ": >" + held + "/started\n"
                                    "while [ ! -e " + held + "/go ] && [ -d " + held +
                                        " ]; do sleep 0.05; done\n"
                                    "[ -d " + held + " ] || exit 0\n"
                                    "[ -e " + held + "/fail ] && exit 0\n"
                                    "exec zip \"$@\"\n");
    fs::permissions(work("pkzip"), fs::perms::owner_all, fs::perm_options::add);
  }

  /// The run on a pane of `columns` x `rows`, once it is held in its first archiver run; the
  /// terminal's settings before it are kept in "settings-before", and what was left to read on
  /// the terminal after it in "leftover".
  std::unique_ptr<TmuxPane> startHeld(int columns, int rows, const std::string& wrapper = "",
                                      const std::string& before = "") {
    std::unique_ptr<TmuxPane> pane =
        startRun(columns, rows,
                 {wrapper, before + "\nstty -g >" + shellQuote(root_.file("settings-before")),
                  "dd bs=256 count=1 iflag=nonblock >" + shellQuote(root_.file("leftover")) +
                      " 2>/dev/null"});
    if (!pane || pid_ <= 0) {
      ADD_FAILURE() << "the run did not start";
      return nullptr;
    }
    if (!waitUntil([&] { return fs::exists(marker("started")); }, 30s)) {
      ADD_FAILURE() << "the archiver never started:\n" << pane->screen();
      return nullptr;
    }
    return pane;
  }

  /// The pane's rows once they show the archiver's step and no longer change: the run, waiting
  /// for its child, has sent its last frame before it.
  static std::vector<std::string> settledRows(const TmuxPane& pane) {
    std::vector<std::string> rows;
    waitUntil(
        [&] {
          std::vector<std::string> earlier = pane.rows();
          std::this_thread::sleep_for(100ms);
          rows = pane.rows();
          return rows == earlier && pane.screen().find(kZippingStep) != std::string::npos;
        },
        30s);
    return rows;
  }

  static std::string tty(const TmuxPane& pane) { return pane.display("#{pane_tty}"); }
  static std::string settings(const TmuxPane& pane, const std::string& form) {
    return shellOutput("stty " + form + " <" + shellQuote(tty(pane)));
  }
  /// Whether the words of `stty -a` hold `word`.
  static bool hasWord(std::string text, const std::string& word) {
    for (char& c : text)
      if (c == ';' || c == '\n') c = ' ';
    return (" " + text + " ").find(" " + word + " ") != std::string::npos;
  }
  void signalRun(const char* name) const {
    shellOutput("kill -" + std::string(name) + " " + std::to_string(pid_));
  }
};

/// `text` without its blanks and line ends: a line the pane wrapped reads as written, whichever
/// blank the wrap took.
std::string squashed(const std::string& text) {
  std::string kept;
  for (char c : text)
    if (c != ' ' && c != '\n') kept += c;
  return kept;
}

// Letters and Enter typed while the archiver works change nothing on the panel: the terminal
// neither echoes them nor takes them a line at a time. What was typed is thrown away at the end,
// and the terminal's own settings are back.
TEST_F(OperatorTerminalInTmux, KeysTypedDuringTheRunNeitherShowNorStayBehind) {
  holdArchiver();
  std::unique_ptr<TmuxPane> pane = startHeld(80, 25);
  ASSERT_TRUE(pane);
  std::vector<std::string> before = settledRows(*pane);
  ASSERT_TRUE(textAt(before, 38, 15, kZippingStep)) << pane->screen();
  std::string during = settings(*pane, "-a");
  EXPECT_TRUE(hasWord(during, "-echo")) << during;
  EXPECT_TRUE(hasWord(during, "-icanon")) << during;

  pane->sendKeys("-l hello");
  for (int i = 0; i < 10; ++i) pane->sendKeys("Enter");
  // An echo shows within a moment; none may come.
  EXPECT_FALSE(waitUntil([&] { return pane->rows() != before; }, 2s)) << pane->screen();
  EXPECT_EQ(pane->rows(), before);

  touch("go");
  EXPECT_EQ(waitForEnd(), 0);
  EXPECT_EQ(fileText(root_.file("leftover")), "");
  EXPECT_EQ(settings(*pane, "-g"), fileText(root_.file("settings-before")));
}

// However the run ends, what was typed is discarded and the terminal's settings are the ones it
// had before: a normal end, an error report, a stop signal, and a second one that ends the run
// while it waits for its archiver to stop.
TEST_F(OperatorTerminalInTmux, TheTerminalsOwnSettingsComeBackOnEveryWayOut) {
  struct Way {
    const char* name;
    std::function<void()> out;
    int exitCode;
  } const ways[] = {
      {"a normal end", [this] { touch("go"); }, 0},
      {"an error report",
       [this] {
         touch("fail");
         touch("go");
       },
       2},
      {"a stop signal", [this] { signalRun("TERM"); }, 143},
      {"a second stop signal",
       [this] {
         signalRun("TERM");
         ASSERT_TRUE(waitUntil([&] { return fs::exists(marker("asked")); }, 30s));
         signalRun("INT");
       },
       130},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    holdArchiver();
    if (way.exitCode == 130) touch("stubborn");
    std::unique_ptr<TmuxPane> pane = startHeld(80, 25);
    ASSERT_TRUE(pane);
    pane->sendKeys("-l typed");
    pane->sendKeys("Enter");
    way.out();
    EXPECT_EQ(waitForEnd(), way.exitCode);
    EXPECT_EQ(fileText(root_.file("leftover")), "");
    EXPECT_EQ(settings(*pane, "-g"), fileText(root_.file("settings-before")));
    // The archiver the second signal left behind ends too.
    touch("fail");
    touch("go");
  }
}

// A run started on a terminal smaller than 80 x 25 says so and goes on plainly; once the
// terminal is large enough the whole panel stands, with the step it is at.
TEST_F(OperatorTerminalInTmux, ARunStartedSmallShowsThePanelOnceTheTerminalIsLargeEnough) {
  holdArchiver();
  std::unique_ptr<TmuxPane> pane = startHeld(70, 20);
  ASSERT_TRUE(pane);
  ASSERT_TRUE(pane->waitForText(std::string(kPanelNeedsFullTerminal).substr(0, 60)));
  pane->resize(80, 25);
  std::vector<std::string> screen;
  waitUntil(
      [&] {
        screen = pane->rows();
        return textAt(screen, 9, 1, "╓") && textAt(screen, 9, 23, "╙─") &&
               textAt(screen, 38, 15, kZippingStep);
      },
      30s);
  EXPECT_TRUE(textAt(screen, 9, 1, "╓──")) << pane->screen();
  EXPECT_TRUE(textAt(screen, 9, 2, "║   QUENDRIX Ver. 2.50"));
  EXPECT_TRUE(textAt(screen, 14, 4, "Board Name            = Harbour Lights BBS"));
  EXPECT_TRUE(textAt(screen, 14, 15, std::string("Processing            = ") + kZippingStep));
  EXPECT_TRUE(textAt(screen, 14, 17, "% Of Total Complete   =  90▐"));
  EXPECT_TRUE(textAt(screen, 14, 22, "Compression Method    = ZIP"));
  EXPECT_TRUE(textAt(screen, 9, 23, "╙─"));
  for (const std::string& row : screen)
    EXPECT_EQ(row.find("status panel needs"), std::string::npos) << "plain lines left: " << row;
  touch("go");
  EXPECT_EQ(waitForEnd(), 0);
}

// No archiver can start: the first reason stands below the panel until the copy step's report
// takes its row, whole and alone; once the panel is closed every reason is on standard error,
// which is this terminal.
TEST_F(OperatorTerminalInTmux, TheReportTakesItsRowsAloneAndEveryReasonFollowsThePanel) {
  for (const char* name : {"pkzip", "PKZIP.EXE"}) {
    board::writeFile(work(name), "not a program\n");
    fs::permissions(work(name), fs::perms::owner_all, fs::perm_options::add);
  }
  std::unique_ptr<TmuxPane> pane = startRun(80, 25, {"PATH=/nonexistent", "", ""});
  ASSERT_TRUE(pane);
  EXPECT_EQ(waitForEnd(), 2);
  const std::string report = "I/O Error 2 (File not found) opening FILES.zip";
  std::vector<std::string> reasons;
  for (const char* name : {"PKZIP.EXE", "pkzip"})
    reasons.push_back("Archiver not started: " + (fs::path(work("")) / name).lexically_normal().string() +
                      ": not a program of this host");
  // After the report, the panel closed: the reasons in the order they were found.
  const std::string after = squashed(report + reasons.front() + reasons.back());
  waitUntil([&] { return squashed(pane->screen()).find(after) != std::string::npos; }, 30s);
  EXPECT_NE(squashed(pane->screen()).find(after), std::string::npos) << pane->screen();
  std::vector<std::string> rows = pane->rows();
  EXPECT_EQ(std::count(rows.begin(), rows.end(), report), 1) << pane->screen();
}

// Under a locale that is not UTF-8 the panel is drawn in ASCII, its box and bars from the
// terminal's line-drawing set; no byte the terminal would take for a control code is sent, not
// even for a board name of code page 437 letters.
TEST_F(OperatorTerminalInTmux, ATerminalWithoutUtf8GetsOnlyBytesItCanShow) {
  system.boardName = "Caf\x82 \x90toile \x8E\x9A";
  writeStatus();
  holdArchiver();
  const std::string bytes = root_.file("bytes");
  std::unique_ptr<TmuxPane> pane =
      startHeld(80, 25, "LC_ALL=C LANG=C", "tmux pipe-pane -o " + shellQuote("cat >" + bytes));
  ASSERT_TRUE(pane);
  std::vector<std::string> screen = settledRows(*pane);
  EXPECT_TRUE(textAt(screen, 14, 4, "Board Name            = Cafe Etoile AU")) << pane->screen();
  std::vector<std::string> drawn = pane->rows(true);
  ASSERT_GE(drawn.size(), 23u);
  // Shifted into the line-drawing set (SO) for the box: its corners and lines.
  EXPECT_NE(drawn[0].find("\x0elqqqqqqqqqq"), std::string::npos) << drawn[0];
  EXPECT_NE(drawn[22].find("\x0emqqqqqqqqqq"), std::string::npos) << drawn[22];
  EXPECT_NE(drawn[16].find(" 90"), std::string::npos) << drawn[16];
  touch("go");
  EXPECT_EQ(waitForEnd(), 0);
  std::string sent = fileText(bytes);
  for (size_t i = 0; i < sent.size(); ++i)
    ASSERT_LT(static_cast<unsigned char>(sent[i]), 0x80) << "byte " << i << " of " << sent.size();
}

// A terminal that cannot place its cursor gets the one line that says why there is no panel.
TEST_F(OperatorTerminalInTmux, ADumbTerminalIsToldWhyThereIsNoPanel) {
  std::unique_ptr<TmuxPane> pane = startRun(80, 25, {"TERM=dumb", "", ""});
  ASSERT_TRUE(pane);
  EXPECT_EQ(waitForEnd(), 0);
  ASSERT_TRUE(pane->waitForText(std::string(kPanelNeedsCursorTerminal)));
  EXPECT_EQ(pane->rows().at(0), std::string(kPanelNeedsCursorTerminal));
}

}  // namespace
}  // namespace qx::testing
