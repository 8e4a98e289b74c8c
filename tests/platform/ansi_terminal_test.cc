// Frames on an ANSI terminal: only changed cells, the PC's colours as SGR attributes, every byte
// as a glyph, and the terminal left below the panel.
#include "platform/ansi_terminal.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/console.h"
#include "support/screen_text.h"

namespace qx {
namespace {

class AnsiTerminalTest : public ::testing::Test {
 protected:
  AnsiTerminalTest() : terminal_([this](std::string_view bytes) { sent_.emplace_back(bytes); }) {}
  std::vector<std::string> sent_;
  AnsiTerminal terminal_;
  Screen screen_;
};

TEST_F(AnsiTerminalTest, EntersWithAClearScreenAndFirstDrawsEveryCell) {
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0], "\x1b[0m\x1b[2J\x1b[H");
  testing::setAttribute(screen_, 0x1F);
  screen_.clear();
  terminal_.drawFrame(screen_, true);
  ASSERT_EQ(sent_.size(), 2u);
  // One attribute for the whole blank screen, a glyph per cell, row starts positioned.
  std::string frame = sent_[1];
  EXPECT_EQ(std::count(frame.begin(), frame.end(), ' '), kScreenColumns * kScreenRows);
  EXPECT_NE(frame.find("\x1b[0;97;44m"), std::string::npos);
  EXPECT_NE(frame.find("\x1b[25;1H"), std::string::npos);

  // After a resize every cell is sent again, after a clear.
  terminal_.redrawWhole();
  EXPECT_EQ(sent_.back(), "\x1b[0m\x1b[2J\x1b[H");
  terminal_.drawFrame(screen_, true);
  EXPECT_EQ(sent_.back(), frame);
}

// The system's clear is grey on black; painted cell by cell it would leave a black block on a
// light terminal. A screen that stands cleared is a reset and the terminal's own clear.
TEST_F(AnsiTerminalTest, AClearedScreenTakesTheTerminalsOwnColours) {
  testing::setAttribute(screen_, 0x1F);
  screen_.gotoXY(9, 1);
  screen_.write("panel");
  terminal_.drawFrame(screen_, false);
  testing::setAttribute(screen_, 0x07);
  screen_.clear();
  terminal_.drawFrame(screen_, true);
  EXPECT_EQ(sent_.back(), "\x1b[0m\x1b[2J\x1b[H\x1b[1;1H\x1b[?25h");
  terminal_.restore(screen_);
  EXPECT_EQ(sent_.back(), "\x1b[0m\x1b[?25h\x1b[1;1H");
  // Blanks in another colour, or text in grey on black, are cells as any others.
  screen_.gotoXY(1, 3);
  screen_.write("x");
  terminal_.drawFrame(screen_, true);
  EXPECT_EQ(sent_.back(), "\x1b[?25l\x1b[3;1H\x1b[0;37;40mx\x1b[3;2H\x1b[?25h");
}

TEST_F(AnsiTerminalTest, LaterFramesSendOnlyTheChangedCells) {
  terminal_.drawFrame(screen_, false);
  sent_.clear();
  terminal_.drawFrame(screen_, false);
  EXPECT_TRUE(sent_.empty()) << "an unchanged screen was drawn again";

  testing::setAttribute(screen_, 0x1F);
  screen_.gotoXY(5, 3);
  screen_.write("AB");
  terminal_.drawFrame(screen_, false);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0], "\x1b[3;5H\x1b[0;97;44mAB\x1b[3;7H");

  // A cell written again with what it shows already is not sent; the cursor's move is.
  screen_.gotoXY(5, 3);
  screen_.write("A");
  terminal_.drawFrame(screen_, false);
  EXPECT_EQ(sent_.back(), "\x1b[3;6H");

  // Showing the cursor again is one sequence after the cells, hidden while they are drawn.
  screen_.gotoXY(80, 1);
  screen_.write("z");
  terminal_.drawFrame(screen_, true);
  EXPECT_EQ(sent_.back(), "\x1b[1;80H\x1b[0;97;44mz\x1b[2;1H\x1b[?25h");
  screen_.write("y");
  terminal_.drawFrame(screen_, true);
  EXPECT_EQ(sent_.back(), "\x1b[?25l\x1b[2;1H\x1b[0;97;44my\x1b[2;2H\x1b[?25h");
}

TEST(AnsiAttributes, PcColoursBecomeSgrColours) {
  const std::vector<std::pair<uint8_t, std::string>> cases = {
      {0x07, "\x1b[0;37;40m"},    // light grey on black
      {0x0F, "\x1b[0;97;40m"},    // white on black
      {0x1F, "\x1b[0;97;44m"},    // white on blue
      {0x1B, "\x1b[0;96;44m"},    // light cyan on blue
      {0x1A, "\x1b[0;92;44m"},    // light green on blue
      {0x12, "\x1b[0;32;44m"},    // green on blue
      {0x9C, "\x1b[0;91;44;5m"},  // blinking light red on blue
      {0x64, "\x1b[0;31;43m"},    // red on brown
      {0x59, "\x1b[0;94;45m"},    // light blue on magenta
      {0x3E, "\x1b[0;93;46m"},    // yellow on cyan
  };
  for (const auto& [attribute, sequence] : cases)
    EXPECT_EQ(attributeSequence(attribute), sequence) << int(attribute);
}

TEST_F(AnsiTerminalTest, EveryCellByteIsDrawnAsAGlyphNeverAsAControlCode) {
  terminal_.drawFrame(screen_, false);
  sent_.clear();
  std::string everyByte;
  for (int byte = 0; byte < 256; ++byte) everyByte += static_cast<char>(byte);
  screen_.gotoXY(1, 2);
  screen_.write(everyByte);
  terminal_.drawFrame(screen_, false);
  ASSERT_EQ(sent_.size(), 1u);
  std::string text = std::regex_replace(sent_[0], std::regex("\x1b\\[[0-9;?]*[A-Za-z]"), "");
  for (char c : text) ASSERT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << int(c);
  EXPECT_NE(text.find("☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"), std::string::npos);
  EXPECT_NE(text.find("}~⌂Çü"), std::string::npos);
}

TEST(Cp437, EveryByteHasItsOwnPrintableGlyph) {
  std::set<std::string_view> glyphs;
  for (int byte = 1; byte < 256; ++byte) {
    std::string_view glyph = cp437Glyph(static_cast<unsigned char>(byte));
    ASSERT_FALSE(glyph.empty()) << byte;
    for (char c : glyph) ASSERT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << byte;
    glyphs.insert(glyph);
  }
  EXPECT_EQ(glyphs.size(), 255u);
  const std::vector<std::pair<unsigned char, std::string_view>> samples = {
      {0x00, " "}, {0x01, "☺"}, {0x1A, "→"}, {0x1B, "←"}, {0x1F, "▼"}, {0x41, "A"},
      {0x7F, "⌂"}, {0x82, "é"}, {0xB0, "░"}, {0xBA, "║"}, {0xC9, "╔"}, {0xDB, "█"},
      {0xDD, "▌"}, {0xDE, "▐"}, {0xE1, "ß"}, {0xFE, "■"}, {0xFF, "\u00A0"},
  };
  for (auto [byte, glyph] : samples) EXPECT_EQ(cp437Glyph(byte), glyph) << int(byte);
}

TEST(AnsiPromptRow, ThePromptGoesBelowWhatTheScreenShows) {
  struct Case {
    const char* what;
    int textRow;  // 0: nothing written
    int cursorColumn;
    int cursorRow;
    int promptRow;
  };
  const std::vector<Case> cases = {
      {"cleared screen", 0, 1, 1, 1},
      {"report on row 24, line end after it", 24, 1, 25, 25},
      {"panel to row 23, cursor within it", 23, 40, 5, 24},
      {"message at row 12, line end after it", 12, 1, 13, 13},
      {"cursor right of text on its row", 12, 30, 12, 13},
      {"bottom row used", 25, 10, 25, 26},
  };
  for (const Case& c : cases) {
    Screen screen;
    if (c.textRow != 0) {
      screen.gotoXY(5, c.textRow);
      screen.write("text");
    }
    screen.gotoXY(c.cursorColumn, c.cursorRow);
    EXPECT_EQ(AnsiTerminal::rowBelowScreen(screen), c.promptRow) << c.what;
  }
  // A coloured blank shows as much as a character does.
  Screen coloured;
  testing::setAttribute(coloured, 0x10);
  coloured.gotoXY(1, 20);
  coloured.write(" ");
  coloured.gotoXY(1, 1);
  EXPECT_EQ(AnsiTerminal::rowBelowScreen(coloured), 21);
}

TEST_F(AnsiTerminalTest, RestoreShowsTheCursorResetsColoursAndLeavesThePanelStanding) {
  screen_.gotoXY(1, 24);
  screen_.writeLine("I/O Error 2 (File not found) opening FBOARDS.DAT");
  terminal_.drawFrame(screen_, false);
  screen_.gotoXY(1, 25);
  terminal_.restore(screen_);
  EXPECT_EQ(sent_.back(), "\x1b[0m\x1b[?25h\x1b[25;1H");
  size_t count = sent_.size();
  terminal_.restore(screen_);
  EXPECT_EQ(sent_.size(), count) << "restored twice";

  screen_.gotoXY(70, 25);
  screen_.write("last");
  terminal_.restore(screen_);
  EXPECT_EQ(sent_.back(), "\x1b[0m\x1b[?25h\x1b[25;1H\r\n");
}

}  // namespace
}  // namespace qx
