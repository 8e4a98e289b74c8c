// The status panel on the screen model: the image cell by cell, every value in its place and
// colour, the two bars and their thresholds, the completion states and the alarms.
#include "run/status_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/system_record.h"
#include "list/list_banner.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/screen.h"
#include "run/run_options.h"
#include "support/fake_terminal.h"
#include "support/screen_text.h"

namespace qx {
namespace {

constexpr uint8_t kAttrTaskBar = 0x1A;
constexpr uint8_t kAttrTotalBar = 0x12;
constexpr uint8_t kAttrAlarm = 0x9C;

/// The panel as the operator sees it, box-drawing glyphs for the code page 437 bytes. The tildes
/// of row 2 stand for the copyright notice.
const char8_t* const kPicture[] = {
    u8"        ╓────────────────────────────────────────────────────────────╖",
    u8"        ║   QUENDRIX Ver. 2.50  ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~   ║",
    u8"        ╟────────────────────────────────────────────────────────────╢",
    u8"        ║    Board Name            =                                 ║",
    u8"        ║    Date Stamp            =                                 ║",
    u8"        ║    Maximum DSL           =                                 ║",
    u8"        ║    AR Flags              =                                 ║",
    u8"        ║    Header File           =        Footer File   =          ║",
    u8"        ║    Passworded Areas      =        OFFLINE Files =          ║",
    u8"        ║    NonValidated Files    =        Update .DIR   =          ║",
    u8"        ║    Share Loaded          =        Multiuser     =          ║",
    u8"        ║    Confirm File Sizes    =        Use FILES.BBS =          ║",
    u8"        ║    Date Or File Sizes    =                                 ║",
    u8"        ║    'New Files' List      =                                 ║",
    u8"        ║    Processing            =                                 ║",
    u8"        ║    % Of Task Complete    =                                 ║",
    u8"        ║    % Of Total Complete   =                                 ║",
    u8"        ║    Total Files           =                                 ║",
    u8"        ║    Complete List Name    =                                 ║",
    u8"        ║    'New Files' Name      =                                 ║",
    u8"        ║    OKFILE.LST Format     =                                 ║",
    u8"        ║    Compression Method    =                                 ║",
    u8"        ╙────────────────────────────────────────────────────────────╜",
};

/// Code page 437 bytes of a picture row, padded with blanks to 80 columns.
std::string screenRow(std::u8string_view row) {
  static const std::map<std::u8string_view, char> boxGlyphs = {
      {u8"╓", '\xD6'}, {u8"─", '\xC4'}, {u8"╖", '\xB7'}, {u8"╟", '\xC7'},
      {u8"╢", '\xB6'}, {u8"╙", '\xD3'}, {u8"╜", '\xBD'}, {u8"║", '\xBA'},
      {u8"▐", '\xDE'}, {u8"▌", '\xDD'}};
  std::string bytes;
  for (size_t i = 0; i < row.size();) {
    if (row[i] < 0x80) {
      bytes += static_cast<char>(row[i++]);
      continue;
    }
    std::u8string_view glyph = row.substr(i, 3);  // every glyph drawn is three bytes long
    bytes += boxGlyphs.at(glyph);
    i += 3;
  }
  bytes.resize(kScreenColumns, ' ');
  return bytes;
}

/// The screen a picture of the panel must give: characters from the picture, the notice in row 2,
/// and the three attributes of the empty panel by region. A line of marks under a row gives the
/// cells above its marks another attribute: 'v' a value's, 't' the task bar's, 'T' the total
/// bar's.
struct ExpectedScreen {
  template <size_t Lines>
  explicit ExpectedScreen(const char8_t* const (&picture)[Lines]) {
    std::vector<std::u8string_view> rows;
    std::map<int, std::u8string_view> marks;
    for (std::u8string_view line : picture) {
      bool markLine = std::all_of(line.begin(), line.end(), [](char8_t c) { return c < 0x80; });
      if (markLine)
        marks[static_cast<int>(rows.size())] = line;
      else
        rows.push_back(line);
    }
    for (int row = 1; row <= kScreenRows; ++row) {
      std::string text = row <= static_cast<int>(rows.size()) ? screenRow(rows[row - 1])
                                                               : std::string(80, ' ');
      if (row == 2) {
        std::string notice(kCopyrightNotice);
        notice.resize(34, ' ');
        text.replace(32, 34, notice);
      }
      std::u8string_view rowMarks = marks.count(row) ? marks[row] : std::u8string_view();
      for (int column = 1; column <= kScreenColumns; ++column) {
        uint8_t attribute = kAttrBox;
        if (row > 23 || column < 9 || column > 70) attribute = kAttrOutside;
        if (row == 2 && column >= 13 && column <= 69) attribute = kAttrValue;
        char8_t mark = static_cast<size_t>(column) <= rowMarks.size() ? rowMarks[column - 1] : ' ';
        if (mark == 'v') attribute = kAttrValue;
        if (mark == 't') attribute = kAttrTaskBar;
        if (mark == 'T') attribute = kAttrTotalBar;
        size_t offset = (static_cast<size_t>(row - 1) * 80 + (column - 1)) * 2;
        cells[offset] = static_cast<uint8_t>(text[column - 1]);
        cells[offset + 1] = attribute;
      }
    }
  }
  std::array<uint8_t, kScreenBytes> cells;
};

/// Reports the first cells where the screen differs from what is expected.
void expectScreen(const ExpectedScreen& expected, const Screen& screen) {
  int differences = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      size_t offset = (static_cast<size_t>(row - 1) * 80 + (column - 1)) * 2;
      uint8_t character = screen.charAt(column, row);
      uint8_t attribute = screen.attributeAt(column, row);
      if (character == expected.cells[offset] && attribute == expected.cells[offset + 1]) continue;
      ADD_FAILURE() << "cell (" << column << ", " << row << "): 0x" << std::hex << int(character)
                    << "/0x" << int(attribute) << ", expected 0x" << int(expected.cells[offset])
                    << "/0x" << int(expected.cells[offset + 1]);
      if (++differences == 10) return;
    }
  }
}

/// Texts of cells from (column, row) with the attribute of each.
void expectText(const Screen& screen, int column, int row, std::string_view text,
                uint8_t attribute) {
  EXPECT_EQ(text, testing::textAt(screen, column, row, static_cast<int>(text.size())))
      << "at (" << column << ", " << row << ")";
  for (size_t i = 0; i < text.size(); ++i) {
    EXPECT_EQ(attribute, screen.attributeAt(column + static_cast<int>(i), row))
        << "at (" << column + i << ", " << row << ")";
  }
}

const std::string kBarFrame = "   \xDE" + std::string(25, ' ') + "\xDD";

/// A run of blocks and blanks in the 25 cells of a bar (columns 42 to 66).
std::string barCells(int filled) {
  return std::string(static_cast<size_t>(filled), '\xDB') + std::string(25 - filled, ' ');
}

/// The task bar drawn as a task of one step draws it, whether or not a terminal is there.
void drawTaskBar(Console& console, double percent) {
  TaskProgress bar(console);
  bar.show(percent);
}

/// The moment the runs of these tests start.
const DateTime kStart{1993, 1, 4, 1, 10, 7};

/// Keeps every frame asked for at once (before a pause, on a flush), so that a test sees what the
/// operator saw during a pause; its messages stand on it alone.
class RecordingRenderer : public testing::FakeTerminal {
 public:
  RecordingRenderer() : FakeTerminal(true) {}
};

/// The panel painted on a console of its own whose terminal records what it is asked for.
class PanelOnATerminal {
 public:
  explicit PanelOnATerminal(const RunOptions& options)
      : PanelOnATerminal(std::make_unique<RecordingRenderer>(), options) {}

  RecordingRenderer& recorded;
  Console shown;
  StatusPanel panel{shown, kStart};

 private:
  PanelOnATerminal(std::unique_ptr<RecordingRenderer> renderer, const RunOptions& options)
      : recorded(*renderer), shown(std::move(renderer)) {
    panel.paint(options, SystemRecord());
  }
};

class StatusPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunOptions& o = options;
    o.maxDsl = 40;
    o.arFlags = "AB ";
    o.headerOpen = true;
    o.listPassworded = 'Y';
    o.updateDir = 'Y';
    o.confirmSizes = 'Y';  // as the option reader settles it
    o.detailColumns = 'B';
    o.requestFormat = 'C';
    o.makeNewList = 'Y';
    o.newDays = 14;
    o.listName = "FILES";
    o.newListName = "NEWFILES";
    o.compression = "ZIP";
    system.boardName = "The Night Owl BBS";
    system.multiuser = 1;
  }

  Screen& screen() { return console.screen(); }
  void paint() { panel.paint(options, system); }

  RunOptions options;
  SystemRecord system;
  Console console;
  StatusPanel panel{console, kStart};
};

TEST(PanelImage, EveryCellMatchesTheLayout) {
  EXPECT_LE(kCopyrightNotice.size(), 34u);
  EXPECT_NE(std::string_view::npos, kCopyrightNotice.find("QUENDRIX"));
  Screen screen;
  screen.showImage(panelImage().data());
  expectScreen(ExpectedScreen(kPicture), screen);
}

/// The panel as paint leaves it with the fixture's options.
const char8_t* const kPaintedPicture[] = {
    u8"        ╓────────────────────────────────────────────────────────────╖",
    u8"        ║   QUENDRIX Ver. 2.50  ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~   ║",
    u8"        ╟────────────────────────────────────────────────────────────╢",
    u8"        ║    Board Name            = The Night Owl BBS               ║",
    u8"                                     vvvvvvvvvvvvvvvvv",
    u8"        ║    Date Stamp            = Monday January 4, 1993          ║",
    u8"                                     vvvvvvvvvvvvvvvvvvvvvv",
    u8"        ║    Maximum DSL           = 40                              ║",
    u8"                                     vv",
    u8"        ║    AR Flags              = AB                              ║",
    u8"                                     vvv",
    u8"        ║    Header File           = Yes    Footer File   = No       ║",
    u8"                                     vvv                    vv",
    u8"        ║    Passworded Areas      = Yes    OFFLINE Files = No       ║",
    u8"                                     vvv                    vv",
    u8"        ║    NonValidated Files    = No     Update .DIR   = Yes      ║",
    u8"                                     vv                     vvv",
    // File sharing is always deny-none on the host.
    u8"        ║    Share Loaded          = Yes    Multiuser     = Yes      ║",
    u8"                                     vvv                    vvv",
    // Sizes are confirmed because the .DIR files are updated.
    u8"        ║    Confirm File Sizes    = Yes    Use FILES.BBS = No       ║",
    u8"                                     vvv                    vv",
    u8"        ║    Date Or File Sizes    = Both                            ║",
    u8"                                     vvvv",
    u8"        ║    'New Files' List      = Yes - Files 14 Days Old Or Less ║",
    u8"                                     vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv",
    u8"        ║    Processing            =                                 ║",
    u8"        ║    % Of Task Complete    =    ▐                         ▌  ║",
    u8"                                     tttttttttttttttttttttttttttttt",
    u8"        ║    % Of Total Complete   =    ▐                         ▌  ║",
    u8"                                     TTTTTTTTTTTTTTTTTTTTTTTTTTTTTT",
    u8"        ║    Total Files           =                                 ║",
    u8"        ║    Complete List Name    = FILES.lst                       ║",
    u8"                                     vvvvvvvvv",
    u8"        ║    'New Files' Name      = NEWFILES.lst                    ║",
    u8"                                     vvvvvvvvvvvv",
    u8"        ║    OKFILE.LST Format     = Complete - All Files Listed     ║",
    u8"                                     vvvvvvvvvvvvvvvvvvvvvvvvvvv",
    u8"        ║    Compression Method    = ZIP                             ║",
    u8"                                     vvv",
    u8"        ╙────────────────────────────────────────────────────────────╜",
};

TEST_F(StatusPanelTest, PaintWritesEveryValueInItsPlace) {
  paint();
  expectScreen(ExpectedScreen(kPaintedPicture), screen());
  EXPECT_EQ(kAttrValue, screen().attribute());
}

TEST_F(StatusPanelTest, ValuesThatDependOnTheOptions) {
  struct Case {
    std::function<void(RunOptions&, SystemRecord&)> change;
    int column;
    int row;
    std::string text;
  };
  const Case cases[] = {
      {[](RunOptions& o, SystemRecord&) { o.detailColumns = 'D'; }, 38, 13, "Date"},
      {[](RunOptions& o, SystemRecord&) { o.detailColumns = 'S'; }, 38, 13, "File Size"},
      {[](RunOptions& o, SystemRecord&) { o.detailColumns = 'N'; }, 38, 13, "Neither"},
      {[](RunOptions& o, SystemRecord&) { o.detailColumns = 'X'; }, 38, 13, "Neither"},
      {[](RunOptions& o, SystemRecord&) { o.requestFormat = 'F'; }, 38, 21, "FrontDoor"},
      {[](RunOptions& o, SystemRecord&) { o.requestFormat = 'B'; }, 38, 21, "Binkley"},
      {[](RunOptions& o, SystemRecord&) { o.requestFormat = ' '; }, 38, 21, "None Chosen"},
      {[](RunOptions& o, SystemRecord&) { o.makeNewList = 'N'; }, 38, 14, "No"},
      {[](RunOptions& o, SystemRecord&) { o.makeNewList = 'N'; }, 38, 20, "None Chosen"},
      {[](RunOptions& o, SystemRecord&) { o.newDays = 0; }, 38, 14, "Yes - Files 0 Days Old Or Less"},
      {[](RunOptions& o, SystemRecord&) { o.maxDsl = 255; }, 38, 6, "255"},
      {[](RunOptions& o, SystemRecord&) { o.maxDsl = 0; }, 38, 6, "0"},
      {[](RunOptions& o, SystemRecord&) { o.headerOpen = false; }, 38, 8, "No"},
      {[](RunOptions& o, SystemRecord&) { o.footerOpen = true; }, 61, 8, "Yes"},
      {[](RunOptions& o, SystemRecord&) { o.listOffline = 'Y'; }, 61, 9, "Yes"},
      {[](RunOptions& o, SystemRecord&) { o.listNonValidated = 'Y'; }, 38, 10, "Yes"},
      {[](RunOptions&, SystemRecord& board) { board.multiuser = 0; }, 61, 11, "No"},
      {[](RunOptions&, SystemRecord& board) { board.multiuser = 0x80; }, 61, 11, "Yes"},
      {[](RunOptions& o, SystemRecord&) {
         o.updateDir = 'N';
         o.confirmSizes = 'N';
       },
       38, 12, "No"},
      {[](RunOptions& o, SystemRecord&) {
         o.updateDir = 'N';
         o.confirmSizes = 'Y';
       },
       38, 12, "Yes"},
      {[](RunOptions& o, SystemRecord&) { o.useFilesBbs = 'Y'; }, 61, 12, "Yes"},
      // Only 'Y' and 'N' are ever stored; anything else leaves the place blank.
      {[](RunOptions& o, SystemRecord&) { o.useFilesBbs = '?'; }, 61, 12, ""},
  };
  const Screen image = [] {
    Screen s;
    s.showImage(panelImage().data());
    return s;
  }();
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("case " + std::to_string(index++) + ": " + c.text);
    Console caseConsole;
    RunOptions caseOptions = options;
    SystemRecord caseSystem = system;
    c.change(caseOptions, caseSystem);
    StatusPanel(caseConsole, kStart).paint(caseOptions, caseSystem);
    const Screen& shown = caseConsole.screen();
    expectText(shown, c.column, c.row, c.text, kAttrValue);
    // Nothing more is written after the value.
    int after = c.column + static_cast<int>(c.text.size());
    EXPECT_EQ(image.charAt(after, c.row), shown.charAt(after, c.row));
    EXPECT_EQ(image.attributeAt(after, c.row), shown.attributeAt(after, c.row));
  }
}

TEST_F(StatusPanelTest, LongValuesRunOverTheBox) {
  system.boardName = "The Longest Named Board On The Whole Net!";  // 41 characters
  options.compression = "ARJ";
  paint();
  expectText(screen(), 38, 4, system.boardName, kAttrValue);
  EXPECT_NE('\xBA', static_cast<char>(screen().charAt(70, 4)));
  expectText(screen(), 79, 4, "  ", kAttrOutside);

  // Past column 80 a value goes on at the start of the next row.
  std::string name(50, 'N');
  system.boardName = name;
  paint();
  expectText(screen(), 38, 4, name.substr(0, 43), kAttrValue);
  expectText(screen(), 1, 5, name.substr(43), kAttrValue);
  expectText(screen(), 8, 5, " ", kAttrOutside);
}

TEST_F(StatusPanelTest, PaintingHidesTheCursor) {
  PanelOnATerminal terminal(options);
  terminal.shown.flush();
  ASSERT_FALSE(terminal.recorded.frames.empty());
  EXPECT_FALSE(terminal.recorded.frames.back().cursorVisible);
}

TEST_F(StatusPanelTest, BarsFillACellForEachThresholdExceeded) {
  struct Case {
    double percent;
    const char* shown;
    int cells;
  };
  const Case cases[] = {
      {0, "  0", 0},   {4, "  4", 0},     {4.001, "  4", 1}, {21, " 21", 5},    {22.5, " 23", 6},
      {63, " 63", 16}, {64.5, " 65", 17}, {89.4, " 89", 23}, {96.5, " 97", 25}, {100, "100", 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    paint();
    drawTaskBar(console, c.percent);
    expectText(screen(), 38, 16, c.shown, kAttrValue);
    expectText(screen(), 41, 16, "\xDE", kAttrTaskBar);
    EXPECT_EQ(barCells(c.cells), testing::textAt(screen(), 42, 16, 25));
    for (int column = 42; column < 42 + c.cells; ++column)
      EXPECT_EQ(kAttrTaskBar, screen().attributeAt(column, 16));
    expectText(screen(), 67, 16, "\xDD", kAttrTaskBar);
    EXPECT_EQ(kAttrValue, screen().attribute());
  }
}

TEST_F(StatusPanelTest, EachThresholdIsTheEdgeOfItsCell) {
  const double edges[25] = {4,  8,  12, 16, 20, 22, 26, 30, 34, 38, 42, 46, 50,
                            54, 58, 62, 64, 68, 72, 76, 80, 84, 88, 92, 96};
  paint();
  for (int cell = 0; cell < 25; ++cell) {
    SCOPED_TRACE(edges[cell]);
    drawTaskBar(console, edges[cell] - 0.01);
    drawTaskBar(console, edges[cell]);
    EXPECT_EQ(barCells(cell), testing::textAt(screen(), 42, 16, 25));
    drawTaskBar(console, edges[cell] + 0.01);
    EXPECT_EQ(barCells(cell + 1), testing::textAt(screen(), 42, 16, 25));
  }
}

// The areas fill the total bar to 90, its first 23 cells; an area past the count, which another
// node's edit of the table can bring, leaves it there.
TEST_F(StatusPanelTest, TotalBarFillsTo90ByTheAreasListed) {
  paint();
  panel.showAreasDone(1, 2);
  expectText(screen(), 38, 17, " 45", kAttrValue);
  EXPECT_EQ(barCells(11), testing::textAt(screen(), 42, 17, 25));
  panel.showAreasDone(2, 2);
  expectText(screen(), 38, 17, " 90", kAttrValue);
  expectText(screen(), 42, 17, std::string(23, '\xDB'), kAttrTotalBar);
  expectText(screen(), 65, 17, "  ", kAttrTotalBar);
  EXPECT_EQ(kAttrValue, screen().attribute());

  for (uint64_t toList : {0, 2}) {
    panel.showAreasDone(3, toList);
    expectText(screen(), 38, 17, " 90", kAttrValue);
    EXPECT_EQ(barCells(23), testing::textAt(screen(), 42, 17, 25));
  }
  // The task bar is untouched.
  EXPECT_EQ(kBarFrame, testing::textAt(screen(), 38, 16, 30));
}

TEST_F(StatusPanelTest, ALowerUpdateLeavesEarlierCellsStanding) {
  paint();
  drawTaskBar(console, 50);
  drawTaskBar(console, 10);
  EXPECT_EQ(" 10", testing::textAt(screen(), 38, 16, 3));
  EXPECT_EQ(barCells(12), testing::textAt(screen(), 42, 16, 25));
}

// On a terminal a task of many items draws the bar only when its look changes; the screen must be
// the one that drawing it every time gives, after every item, even when something else writes in
// between.
TEST_F(StatusPanelTest, TaskProgressOnATerminalLeavesTheScreenAsDrawingEveryStepWould) {
  Console shown(std::make_unique<RecordingRenderer>());
  paint();
  StatusPanel(shown, kStart).paint(options, system);
  TaskProgress progress(shown);
  constexpr int kRecords = 1001;
  for (int counter = 1; counter < kRecords; ++counter) {
    SCOPED_TRACE(counter);
    double percent = static_cast<double>(counter) / kRecords * 100;
    // Another step writes over the bar, or only changes the colour, where the bar's look stays.
    if (counter == 300 || counter == 302) {
      for (Console* c : {&console, &shown}) {
        c->setBackground(counter == 300 ? kBlue : 4);
        if (counter == 300) c->gotoXY(38, 16), c->write("xx");
      }
    }
    progress.show(percent);
    drawTaskBar(console, percent);
    ASSERT_EQ(shown.screen().cells(), screen().cells());
    ASSERT_EQ(shown.screen().cursorColumn(), screen().cursorColumn());
    ASSERT_EQ(shown.screen().attribute(), screen().attribute());
  }
  // Percentages that fall, as another task's would, are drawn as well.
  for (double percent : {50.0, 4.0, 4.5, 0.0, 120.0}) {
    progress.show(percent);
    drawTaskBar(console, percent);
    ASSERT_EQ(shown.screen().cells(), screen().cells()) << percent;
  }
}

// Without a terminal the bar is drawn only when the screen must be right: before a pause, when
// the task stops unfinished, and as finishing the task leaves it.
TEST_F(StatusPanelTest, TaskProgressWithoutATerminalDrawsOnlyWhenTheScreenMustBeRight) {
  Console drawnEveryTime;
  StatusPanel drawnPanel(drawnEveryTime, kStart);
  paint();
  drawnPanel.paint(options, system);
  auto before = screen().cells();
  {
    TaskProgress progress(console);
    for (double percent : {10.0, 20.0, 37.5}) {
      progress.show(percent);
      drawTaskBar(drawnEveryTime, percent);
    }
    EXPECT_EQ(before, screen().cells());
    progress.settle();
    EXPECT_EQ(drawnEveryTime.screen().cells(), screen().cells());
    progress.show(61);
    drawTaskBar(drawnEveryTime, 61);
  }
  EXPECT_EQ(drawnEveryTime.screen().cells(), screen().cells());
  EXPECT_EQ(" 61", testing::textAt(screen(), 38, 16, 3));

  TaskProgress progress(console);
  progress.show(80);
  progress.finish();
  drawnPanel.finishTaskBar();
  EXPECT_EQ(drawnEveryTime.screen().cells(), screen().cells());
  EXPECT_EQ(drawnEveryTime.screen().cursorColumn(), screen().cursorColumn());
}

TEST_F(StatusPanelTest, FinishedTaskShowsAFullBarThenTheEmptyFrame) {
  PanelOnATerminal terminal(options);
  terminal.panel.showTaskProgress(50);
  terminal.recorded.frames.clear();

  terminal.panel.finishTaskBar();
  EXPECT_EQ(200, terminal.recorded.waited);
  ASSERT_FALSE(terminal.recorded.frames.empty());
  Screen duringPause;
  duringPause.showImage(terminal.recorded.frames.front().cells.data());
  expectText(duringPause, 38, 16, "100", kAttrValue);
  expectText(duringPause, 41, 16, "\xDE" + barCells(25) + "\xDD", kAttrTaskBar);

  EXPECT_EQ(kBarFrame, testing::textAt(terminal.shown.screen(), 38, 16, 30));
  EXPECT_EQ(kAttrTaskBar, terminal.shown.screen().attributeAt(67, 16));
  EXPECT_EQ(kAttrValue, terminal.shown.screen().attribute());
}

TEST_F(StatusPanelTest, TotalBarCompletionStates) {
  paint();
  panel.showAreasDone(1, 1);
  panel.showTotalArchived();
  expectText(screen(), 38, 17, " 95", kAttrValue);
  expectText(screen(), 41, 17, "\xDE" + std::string(24, '\xDB'), kAttrTotalBar);
  EXPECT_EQ(' ', screen().charAt(66, 17));
  // Left green: the next writer sets white itself.
  EXPECT_EQ(kAttrTotalBar, screen().attribute());

  console.setForeground(kWhite);
  panel.showTotalFinished();
  expectText(screen(), 38, 17, "100", kAttrValue);
  expectText(screen(), 41, 17, "\xDE" + std::string(25, '\xDB') + "\xDD", kAttrTotalBar);
  EXPECT_EQ(kAttrValue, screen().attribute());
}

TEST_F(StatusPanelTest, StepTitleAndTotalFilesRows) {
  paint();
  panel.showProcessingTitle("Utilities For The Sysop Sorted");
  console.setForeground(kAlarmColour);
  panel.showProcessingTitle("Games");
  expectText(screen(), 38, 15, "Games" + std::string(25, ' '), kAttrValue);
  EXPECT_EQ('\xBA', static_cast<char>(screen().charAt(70, 15)));

  panel.showStep(PackProgress::Step::kZippingList);
  expectText(screen(), 38, 15, "Zipping Files List              ", kAttrValue);
  EXPECT_EQ(1, screen().cursorColumn());
  EXPECT_EQ(16, screen().cursorRow());

  panel.showTotalFiles("1,234");
  expectText(screen(), 38, 18, "1,234", kAttrValue);
}

TEST_F(StatusPanelTest, AlarmBlinksRedRingsAndPauses) {
  PanelOnATerminal terminal(options);
  terminal.recorded.frames.clear();

  terminal.panel.showMissingDirFile();
  EXPECT_EQ(1, terminal.recorded.bells);
  EXPECT_EQ(3000, terminal.recorded.waited);
  ASSERT_FALSE(terminal.recorded.frames.empty());
  Screen duringPause;
  duringPause.showImage(terminal.recorded.frames.front().cells.data());
  expectText(duringPause, 38, 15, "MISSING DIR FILE !!!", kAttrAlarm);
  EXPECT_EQ(kAttrValue, terminal.shown.screen().attribute());
}

TEST_F(StatusPanelTest, AlarmWithoutATerminalIsAPlainLineOnStandardError) {
  paint();
  ::testing::internal::CaptureStderr();
  panel.showCorruptDirFile();
  std::string errorOutput = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ("Corrupt .DIR File!\n", errorOutput);
  expectText(screen(), 39, 18, "Corrupt .DIR File!", kAttrAlarm);
  EXPECT_EQ(kAttrValue, screen().attribute());
}

// The Processing field holds as much of the directory as fits inside the box; the log gets it
// whole.
TEST_F(StatusPanelTest, AnUnreachableDirectoryIsNamedWholeOnStandardError) {
  paint();
  ::testing::internal::CaptureStderr();
  panel.showUnreachableDirectory("E:\\CDROM\\SHAREWARE\\UTILITIES\\DISK\\");
  std::string errorOutput = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ("Cannot Reach E:\\CDROM\\SHAREWARE\\UTILITIES\\DISK\\\n", errorOutput);
  expectText(screen(), 38, 15, "Cannot Reach E:\\CDROM\\SHAREWARE\\", kAttrAlarm);
  expectText(screen(), 70, 15, "\xBA", kAttrBox);
}

TEST_F(StatusPanelTest, TheCommentAlarmCoversTheStepAndPausesASecond) {
  PanelOnATerminal terminal(options);
  terminal.panel.showStep(PackProgress::Step::kArjNewListWithComments);
  terminal.panel.showCommentMissing();
  EXPECT_EQ(1, terminal.recorded.bells);
  EXPECT_EQ(1000, terminal.recorded.waited);
  expectText(terminal.shown.screen(), 38, 15, "Comment Text File Missing       ", kAttrAlarm);
  EXPECT_EQ(kAttrValue, terminal.shown.screen().attribute());
}

// Every step's text covers the value column of the Processing row, so no part of a longer text
// before it stays; the import's text is written as it stands.
TEST_F(StatusPanelTest, StepTextsOfTheUnitsBelowTheRun) {
  using Step = PackProgress::Step;
  struct Case {
    Step step;
    std::string text;
  } const cases[] = {
      {Step::kZippingList, "Zipping Files List"},
      {Step::kAddingZipComments, "Adding ZIP Comments"},
      {Step::kZippingNewList, "Zipping New Files List"},
      {Step::kArjList, "ARJing Files List"},
      {Step::kArjListWithComments, "ARJing Files List With Comments"},
      {Step::kArjNewList, "ARJing New Files List"},
      {Step::kArjNewListWithComments, "ARJ New Files List With Comments"},
      {Step::kCopyingList, "Copying Files List"},
      {Step::kCopyingNewList, "Copying New Files List"},
  };
  paint();
  for (const Case& c : cases) {
    panel.showProcessingTitle(std::string(30, 'T'));
    console.setForeground(kTaskBarColour);
    panel.showStep(c.step);
    std::string padded = c.text + std::string(32 - c.text.size(), ' ');
    expectText(screen(), 38, 15, padded, kAttrValue);
    EXPECT_EQ('\xBA', static_cast<char>(screen().charAt(70, 15))) << c.text;
  }
  panel.showProcessingTitle("Games");
  panel.showImporting();
  expectText(screen(), 38, 15, "Updating .DIR Using FILES.BBS", kAttrValue);
  EXPECT_EQ(16, screen().cursorRow());
}

TEST_F(StatusPanelTest, AnArchiverNotStartedIsAnAlarmWithItsReasonBelowThePanel) {
  auto terminal = std::make_unique<testing::FakeTerminal>();
  testing::FakeTerminal& recorded = *terminal;
  Console alarmed(std::move(terminal));
  StatusPanel alarmedPanel(alarmed, kStart);
  alarmedPanel.paint(options, SystemRecord());
  const std::string reason = "Archiver not started: /srv/bbs/lists/" + std::string(60, 'P') +
                             "/PKZIP.EXE: not a program of this host";
  ::testing::internal::CaptureStderr();
  alarmedPanel.showArchiverNotStarted({reason});
  std::string errorOutput = ::testing::internal::GetCapturedStderr();
  expectText(alarmed.screen(), 38, 15, "Archiver Could Not Be Started   ", kAttrAlarm);
  // Below the panel, as much of it as a row holds.
  const std::string shown = reason.substr(0, 79);
  EXPECT_EQ(testing::textAt(alarmed.screen(), 1, 24, static_cast<int>(shown.size())), shown);
  EXPECT_EQ(recorded.waited, 3000);
  EXPECT_EQ(errorOutput, "Archiver Could Not Be Started   \n" + reason + "\n");
}

// The report below the panel replaces what stood there (the reason an archiver did not start),
// and breaks at a blank only where the piece after it fits a row: a longer path fills the row, so
// the report keeps to its two rows and the panel's title stays.
TEST_F(StatusPanelTest, TheReportTakesRows24And25BreakingOnlyWherePiecesFit) {
  const std::string deepPath = "C:\\FILES\\" + std::string(70, 'D') + "\\LISTS.DIR";
  const std::string shortPath = "C:\\FILES\\" + std::string(40, 'S') + "\\LISTS.DIR";
  const std::string opening = "I/O Error 3 (Path not found) opening ";
  struct Case {
    std::string report;
    std::string row24;
    std::string row25;
  } const cases[] = {
      {opening + deepPath, (opening + deepPath).substr(0, 80), (opening + deepPath).substr(80)},
      {opening + shortPath, "I/O Error 3 (Path not found) opening", shortPath},
      {"I/O Error 2 (File not found) opening FILES.zip",
       "I/O Error 2 (File not found) opening FILES.zip", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    Console shown;
    StatusPanel shownPanel(shown, kStart);
    shownPanel.paint(options, SystemRecord());
    shown.gotoXY(1, 24);
    shown.write(std::string(79, 'R'));
    shown.gotoXY(1, 25);
    shown.write(std::string(79, 'R'));
    ::testing::internal::CaptureStderr();
    shownPanel.showFailureReport(c.report);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.report + "\n");
    auto trimmed = [&](int row) {
      std::string text = testing::textAt(shown.screen(), 1, row, 80);
      return text.substr(0, text.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(trimmed(24), c.row24);
    EXPECT_EQ(trimmed(25), c.row25);
    EXPECT_EQ(shown.screen().attributeAt(79, 25), kAttrOutside);
    EXPECT_EQ(shown.screen().charAt(13, 2), 'Q') << "the panel scrolled";
  }
}

// The errors that end a run before the panel stands: the message at its place, a line end after
// it, and the same line on standard error followed by the naming line.
TEST(StopMessages, StandAtTheirPlaces) {
  const std::string wrongPath = "Status.Dat Path Is Incorrect In QUENDRIX.CFG. Please Correct. ";
  struct Case {
    std::function<void(StatusPanel&)> stop;
    int column;
    int row;
    std::string text;
  } const cases[] = {
      {[](StatusPanel& p) { p.showConfigError("MAX DSL Out of Range", "the naming line"); }, 5,
       12, "MAX DSL Out of Range"},
      {[](StatusPanel& p) { p.showWrongSystemPath("the naming line"); }, 10, 5, wrongPath},
  };
  for (const Case& c : cases) {
    Console console;
    StatusPanel panel(console, kStart);
    ::testing::internal::CaptureStderr();
    c.stop(panel);
    EXPECT_EQ(c.text + "\nthe naming line\n", ::testing::internal::GetCapturedStderr());
    EXPECT_EQ(c.text, testing::textAt(console.screen(), c.column, c.row,
                                      static_cast<int>(c.text.size())));
    EXPECT_EQ(c.row + 1, console.screen().cursorRow()) << c.text;
    EXPECT_EQ(1, console.screen().cursorColumn()) << c.text;
  }
}

}  // namespace
}  // namespace qx
