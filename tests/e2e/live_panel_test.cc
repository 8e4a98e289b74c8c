// Whole runs on a real terminal while they work: a step that works silently still shows its
// text, the bars are never seen torn, a terminal smaller than 80 x 25 gets plain lines, a resized
// one is redrawn, a long error report stays whole below the panel, and a normal end leaves the
// terminal in its own colours. The program runs in a tmux pane of the test's own; every reading
// of the pane waits for what the run has written, never for a span of time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "board/board_writer.h"
#include "host/dir_entry.h"
#include "platform/live_terminal.h"
#include "run/status_panel.h"
#include "support/run_in_tmux.h"
#include "support/stopped_process.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kImportStep = "Updating .DIR Using FILES.BBS";
/// Enough new Files.BBS lines to keep the import busy for seconds.
constexpr int kImportLines = 40000;

/// The cells a bar fills for `percent`, with its first `thresholds` thresholds.
int cellsFor(double percent, int thresholds) {
  int cells = 0;
  for (int i = 0; i < thresholds; ++i) cells += percent > progressThresholds[static_cast<size_t>(i)];
  return cells;
}

/// Whether the bar of `row` (the task bar 16, the total bar 17) shows a percentage and the cells
/// that belong to it; a bar without a percentage counts as whole.
::testing::AssertionResult barWhole(const std::vector<std::string>& screen, int row) {
  std::u32string line = decodeUtf8(screen.at(static_cast<size_t>(row - 1)));
  if (line.size() < 67) return ::testing::AssertionSuccess();
  std::u32string percent = line.substr(37, 3);
  if (percent == U"   ") return ::testing::AssertionSuccess();
  int shown = 0;
  for (char32_t c : percent) shown = c == U' ' ? shown : shown * 10 + static_cast<int>(c - U'0');
  int cells = 0;
  for (size_t column = 41; column < 66; ++column) cells += line[column] == U'█';
  int thresholds = row == 16 ? 25 : 23;
  bool whole = cells >= cellsFor(shown - 0.5, thresholds) && cells <= cellsFor(shown + 0.5, thresholds);
  // The total bar's last two states stand beyond its 23 thresholds.
  if (row == 17 && ((shown == 95 && cells == 24) || (shown == 100 && cells == 25))) whole = true;
  if (whole) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "torn bar: " << screen.at(static_cast<size_t>(row - 1));
}

class LivePanelInTmux : public RunInTmux {
 protected:
  /// An area whose Files.BBS names kImportLines new files, all on the disk: its import works
  /// for seconds without writing to the screen.
  void layOutLongImport() {
    config.line(22) = "Y";
    writeAreaTable({{"Uploads", "UPLOADS", "C:\\FILES\\UPLOADS\\", "", 0, 'A'},
                    {"File Lists", "LISTS", "C:\\FILES\\LISTS\\", "", 0, 'A'}});
    writeDir("Files/Uploads/Uploads.Dir", {entryDated("first.zip", 4, 3, "The first upload")});
    const fs::path dir = fs::path(bbs("Files/Uploads/Uploads.Dir")).parent_path();
    std::string filesBbs;
    for (int i = 0; i < kImportLines; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "U%07d.ZIP", i);
      std::ofstream(dir / name).close();
      fs::resize_file(dir / name, 1280);
      filesBbs += std::string(name) + "  Upload number " + std::to_string(i) + " of the night\r\n";
    }
    board::writeFile(bbs("Files/Uploads/Files.BBS"), filesBbs);
  }
  /// The records of the uploads area's .DIR file as it stands, header included.
  uintmax_t uploadRecords() const {
    return fs::file_size(bbs("Files/Uploads/Uploads.Dir")) / kDirEntrySize;
  }

  /// The run of a board with a long import, on an 80 x 25 pane, once the import's step shows
  /// there; nullptr (and a failure) when it never does.
  std::unique_ptr<TmuxPane> startLongImport() {
    layOutLongImport();
    std::unique_ptr<TmuxPane> pane = startRun(80, 25);
    if (!pane || pid_ <= 0) {
      ADD_FAILURE() << "the run did not start";
      return nullptr;
    }
    if (!pane->waitForText(kImportStep)) {
      ADD_FAILURE() << "the import's step never showed";
      return nullptr;
    }
    return pane;
  }
};

// The import writes its step and then nothing for seconds; the step shows while it works. The
// listing after it moves both bars entry by entry, and no reading of the pane finds a bar whose
// percentage and cells disagree.
TEST_F(LivePanelInTmux, ASilentImportShowsItsStepAndTheBarsAreNeverTorn) {
  std::unique_ptr<TmuxPane> pane = startLongImport();
  ASSERT_TRUE(pane);
  {
    StoppedProcess held(pid_);
    ASSERT_TRUE(held.stopped());
    ASSERT_LT(uploadRecords(), 2u + kImportLines) << "the import was over when its step showed";
    std::vector<std::string> screen = pane->rows();
    EXPECT_TRUE(textAt(screen, 14, 15, std::string("Processing            = ") + kImportStep));
    EXPECT_TRUE(textAt(screen, 9, 2, "║   QUENDRIX Ver. 2.50"));
  }

  int barsRead = 0;
  while (!ended()) {
    std::vector<std::string> screen = pane->rows();
    if (screen.size() < 17 || decodeUtf8(screen[15]).find(U"% Of Task Complete") == std::u32string::npos)
      continue;
    ASSERT_TRUE(barWhole(screen, 16));
    ASSERT_TRUE(barWhole(screen, 17));
    ++barsRead;
  }
  EXPECT_GT(barsRead, 0);
  EXPECT_EQ(waitForEnd(), 0);
  EXPECT_EQ(uploadRecords(), 2u + kImportLines);
}

// On the common 80 x 24 terminal the panel cannot stand: the run says so in one line, and the
// report of a failed run is there to read, in plain lines, with the cursor shown.
TEST_F(LivePanelInTmux, ASmallTerminalGetsPlainLinesAndTheReport) {
  writeAreaTable({{"General Utilities", "UTIL", "C:\\FILES\\UTIL\\", "", 10, 'A'},
                  {"File Lists", "LISTS", "C:\\FILES\\LISTS\\", "", 0, 'Z'}});
  fs::remove(bbs("Files/Lists/Lists.Dir"));
  std::unique_ptr<TmuxPane> pane = startRun(80, 24);
  ASSERT_TRUE(pane);
  EXPECT_EQ(waitForEnd(), 2);
  ASSERT_TRUE(pane->waitForText("I/O Error 2"));
  std::vector<std::string> screen = pane->rows();
  ASSERT_GE(screen.size(), 2u);
  EXPECT_EQ(screen[0], std::string(kPanelNeedsFullTerminal));
  EXPECT_EQ(screen[1], "I/O Error 2 (File not found) opening C:\\FILES\\LISTS\\LISTS.DIR");
  for (const std::string& row : screen) EXPECT_EQ(row.find("║"), std::string::npos) << row;
  EXPECT_TRUE(pane->cursorShown());
}

// A terminal made too small during the run gives the panel up for plain lines while the run goes
// on; made large enough again, it shows the whole panel anew, and the run ends as it should.
TEST_F(LivePanelInTmux, AResizedTerminalGoesPlainAndComesBackWhole) {
  std::unique_ptr<TmuxPane> pane = startLongImport();
  ASSERT_TRUE(pane);
  pane->resize(80, 20);
  ASSERT_TRUE(pane->waitForText(std::string(kPanelNeedsFullTerminal)));
  {
    StoppedProcess held(pid_);
    ASSERT_TRUE(held.stopped());
    ASSERT_LT(uploadRecords(), 2u + kImportLines) << "the import was over before the terminal grew";
    for (const std::string& row : pane->rows()) EXPECT_EQ(row.find("║"), std::string::npos) << row;
    pane->resize(80, 25);
  }
  std::vector<std::string> screen;
  for (auto deadline = std::chrono::steady_clock::now() + 30s;
       !ended() && std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(10ms)) {
    screen = pane->rows();
    if (textAt(screen, 9, 2, "║   QUENDRIX Ver. 2.50") && textAt(screen, 9, 23, "╙─")) break;
  }
  ASSERT_TRUE(textAt(screen, 9, 1, "╓"));
  EXPECT_TRUE(textAt(screen, 9, 2, "║   QUENDRIX Ver. 2.50"));
  EXPECT_TRUE(textAt(screen, 14, 4, "Board Name            = Harbour Lights BBS"));
  EXPECT_TRUE(textAt(screen, 14, 22, "Compression Method    = NO"));
  EXPECT_TRUE(textAt(screen, 9, 23, "╙─"));
  for (const std::string& row : screen)
    EXPECT_EQ(row.find(kPanelNeedsFullTerminal), std::string::npos) << "plain lines left: " << row;
  EXPECT_EQ(waitForEnd(), 0);
  EXPECT_EQ(uploadRecords(), 2u + kImportLines);
}

// A report longer than a row takes rows 24 and 25, broken at a blank; the terminal's scroll for
// the shell's prompt takes the box's top border, and the title stays on the screen.
TEST_F(LivePanelInTmux, ALongReportStaysWholeBelowThePanel) {
  const std::string listPath = "C:\\FILES\\ARCHIVED\\LISTINGS\\COMPLETE\\NIGHTLY\\";
  writeAreaTable({{"General Utilities", "UTIL", "C:\\FILES\\UTIL\\", "", 10, 'A'},
                  {"File Lists", "LISTS", listPath, "", 0, 'Z'}});
  // The directory is there, its .DIR file is not.
  fs::create_directories(bbs("Files/Archived/Listings/Complete/Nightly"));
  std::unique_ptr<TmuxPane> pane = startRun(80, 25);
  ASSERT_TRUE(pane);
  EXPECT_EQ(waitForEnd(), 2);
  const std::string opening = "I/O Error 2 (File not found) opening";
  ASSERT_TRUE(pane->waitForText(opening));
  std::vector<std::string> screen = pane->rows();
  ASSERT_GE(screen.size(), 24u);
  EXPECT_TRUE(textAt(screen, 9, 1, "║   QUENDRIX Ver. 2.50"));
  EXPECT_TRUE(textAt(screen, 9, 22, "╙─"));
  EXPECT_EQ(screen[22], opening);
  EXPECT_EQ(screen[23], listPath + "LISTS.DIR");
  EXPECT_TRUE(pane->cursorShown());
}

// After a normal end the screen is cleared in the terminal's own colours: no cell keeps a colour.
TEST_F(LivePanelInTmux, ANormalEndLeavesTheTerminalsOwnColours) {
  writeAreaTable({{"General Utilities", "UTIL", "C:\\FILES\\UTIL\\", "", 10, 'A'},
                  {"File Lists", "LISTS", "C:\\FILES\\LISTS\\", "", 0, 'A'}});
  std::unique_ptr<TmuxPane> pane = startRun(80, 25);
  ASSERT_TRUE(pane);
  EXPECT_EQ(waitForEnd(), 0);
  std::vector<std::string> screen;
  for (auto deadline = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(10ms)) {
    screen = pane->rows(true);
    bool blank = true;
    for (const std::string& row : pane->rows()) blank = blank && row.empty();
    if (blank) break;
  }
  for (const std::string& row : screen) EXPECT_EQ(row, "") << "colours left on the screen";
  EXPECT_TRUE(pane->cursorShown());
}

}  // namespace
}  // namespace qx::testing
