// Whole runs on a real terminal: the program in a detached tmux session of 80 x 25, its screen
// captured while it stands still for an alarm and after it has ended.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/run_in_tmux.h"
#include "support/stopped_process.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class PanelInTmux : public RunInTmux {
 protected:
  /// The screen's 25 rows, the blank ones at the foot included; with `escapes`, with the colour
  /// and blink codes.
  static std::vector<std::string> screenOf(const TmuxPane& pane, bool escapes = false) {
    std::vector<std::string> rows = pane.rows(escapes);
    rows.resize(25);
    return rows;
  }
};

// During the alarm of a missing .DIR file the panel stands with every label and value in its
// place; after the end the screen is clear and the cursor visible again.
TEST_F(PanelInTmux, StandsDuringTheMissingDirAlarm) {
  writeAreaTable({{"General Utilities", "UTIL", "C:\\FILES\\UTIL\\", "", 10, 'A'},
                  {"Lost Area", "LOST", "C:\\FILES\\LOST\\", "", 10, 'A'},
                  {"File Lists", "LISTS", "C:\\FILES\\LISTS\\", "", 0, 'A'}});
  std::unique_ptr<TmuxPane> pane = startRun(80, 25);
  ASSERT_TRUE(pane);

  ASSERT_GT(pid_, 0);
  // The frame drawn before the alarm's pause reaches tmux row by row: it is complete once its
  // last changed row, the total bar below the alarm, is there too.
  std::vector<std::string> screen;
  for (auto deadline = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(10ms)) {
    screen = screenOf(*pane);
    if (textAt(screen, 38, 15, "MISSING DIR FILE !!!") && textAt(screen, 38, 17, " 30▐███████ ")) break;
  }
  ASSERT_TRUE(textAt(screen, 38, 15, "MISSING DIR FILE !!!"));
  // Held inside the alarm while the screen is read, so that every reading is of the alarm's
  // frame however slowly this machine goes.
  std::optional<StoppedProcess> held(std::in_place, pid_);
  ASSERT_TRUE(held->stopped());
  screen = screenOf(*pane);
  ASSERT_TRUE(textAt(screen, 38, 15, "MISSING DIR FILE !!!")) << "the alarm was over before the run was held";

  EXPECT_TRUE(textAt(screen, 9, 1, "╓"));
  EXPECT_TRUE(textAt(screen, 70, 1, "╖"));
  EXPECT_TRUE(textAt(screen, 9, 2, "║   QUENDRIX Ver. 2.50"));
  EXPECT_TRUE(textAt(screen, 70, 2, "║"));
  EXPECT_TRUE(textAt(screen, 9, 3, "╟─"));
  EXPECT_TRUE(textAt(screen, 14, 4, "Board Name            = Harbour Lights BBS"));
  EXPECT_TRUE(textAt(screen, 70, 4, "║"));
  EXPECT_TRUE(textAt(screen, 14, 5, "Date Stamp            = Thursday March 5, 2026"));
  EXPECT_TRUE(textAt(screen, 14, 6, "Maximum DSL           = 100"));
  EXPECT_TRUE(textAt(screen, 14, 8, "Header File           = No     Footer File   = No"));
  EXPECT_TRUE(textAt(screen, 14, 11, "Share Loaded          = Yes    Multiuser     = No"));
  EXPECT_TRUE(textAt(screen, 14, 13, "Date Or File Sizes    = Both"));
  EXPECT_TRUE(textAt(screen, 14, 14, "'New Files' List      = Yes - Files 7 Days Old Or Less"));
  EXPECT_TRUE(textAt(screen, 14, 15, "Processing            = MISSING DIR FILE !!!"));
  EXPECT_TRUE(textAt(screen, 38, 16, "   ▐"));
  EXPECT_TRUE(textAt(screen, 67, 16, "▌"));
  // One of the three areas counted is done: 30 % fills the 7 cells of the thresholds below it.
  EXPECT_TRUE(textAt(screen, 38, 17, " 30▐███████ "));
  EXPECT_TRUE(textAt(screen, 14, 18, "Total Files           = 2"));
  EXPECT_TRUE(textAt(screen, 14, 19, "Complete List Name    = FILES.lst"));
  EXPECT_TRUE(textAt(screen, 14, 20, "'New Files' Name      = NEWFILES.lst"));
  EXPECT_TRUE(textAt(screen, 14, 21, "OKFILE.LST Format     = None Chosen"));
  EXPECT_TRUE(textAt(screen, 14, 22, "Compression Method    = NO"));
  EXPECT_TRUE(textAt(screen, 9, 23, "╙─"));
  // The alarm blinks in light red.
  std::string alarmRow = screenOf(*pane, true).at(14);
  size_t alarm = alarmRow.find("MISSING DIR FILE !!!");
  ASSERT_NE(alarm, std::string::npos) << alarmRow;
  std::string beforeAlarm = alarmRow.substr(0, alarm);
  std::string codes = beforeAlarm.substr(beforeAlarm.rfind("= ") + 2);  // those of the alarm alone
  EXPECT_NE(codes.find("\x1b[5m"), std::string::npos) << codes;
  EXPECT_NE(codes.find("\x1b[91m"), std::string::npos) << codes;
  held.reset();

  EXPECT_EQ(waitForEnd(30s), 0);
  for (const std::string& row : screenOf(*pane)) EXPECT_EQ(row, "");
  EXPECT_TRUE(pane->cursorShown());
}

// A run that ends with an error report leaves the panel standing, the report below it, and the
// cursor visible.
TEST_F(PanelInTmux, ErrorReportBelowThePanel) {
  writeAreaTable({{"General Utilities", "UTIL", "C:\\FILES\\UTIL\\", "", 10, 'A'},
                  {"File Lists", "LISTS", "C:\\FILES\\LISTS\\", "", 0, 'Z'}});
  fs::remove(bbs("Files/Lists/Lists.Dir"));
  std::unique_ptr<TmuxPane> pane = startRun(80, 25);
  ASSERT_TRUE(pane);

  EXPECT_EQ(waitForEnd(30s), 2);
  std::vector<std::string> screen = screenOf(*pane);
  EXPECT_TRUE(textAt(screen, 9, 2, "║   QUENDRIX Ver. 2.50"));
  EXPECT_TRUE(textAt(screen, 14, 4, "Board Name            = Harbour Lights BBS"));
  EXPECT_TRUE(textAt(screen, 14, 17, "% Of Total Complete   =  90▐"));
  EXPECT_TRUE(textAt(screen, 9, 23, "╙─"));
  EXPECT_TRUE(textAt(screen, 1, 24, "I/O Error 2 (File not found) opening C:\\FILES\\LISTS\\LISTS.DIR"));
  EXPECT_TRUE(pane->cursorShown());
}

}  // namespace
}  // namespace qx::testing
