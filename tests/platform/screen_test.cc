// The screen model: where text lands, how the attribute is set in two halves, wrap and scroll.
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/screen_text.h"

namespace qx {
namespace {

TEST(Screen, StartsBlankLightGreyOnBlackWithTheCursorHome) {
  Screen screen;
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.cursorRow(), 1);
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column) {
      ASSERT_EQ(screen.charAt(column, row), ' ');
      ASSERT_EQ(screen.attributeAt(column, row), 0x07);
    }
}

TEST(Screen, WritesAtTheCursorInTheCurrentAttributeAndAdvances) {
  Screen screen;
  testing::setAttribute(screen, 0x1F);
  screen.gotoXY(38, 15);
  screen.write("Area");
  EXPECT_EQ(testing::textAt(screen, 37, 15, 6), " Area ");
  EXPECT_EQ(screen.attributeAt(38, 15), 0x1F);
  EXPECT_EQ(screen.attributeAt(41, 15), 0x1F);
  EXPECT_EQ(screen.attributeAt(42, 15), 0x07);
  EXPECT_EQ(screen.cursorColumn(), 42);
  EXPECT_EQ(screen.cursorRow(), 15);
}

TEST(Screen, LineEndGoesToColumnOneOfTheNextRow) {
  Screen screen;
  screen.gotoXY(38, 4);
  screen.writeLine("Board");
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.cursorRow(), 5);
}

TEST(Screen, ACharacterInColumnEightyWrapsToTheNextRow) {
  Screen screen;
  screen.gotoXY(79, 4);
  screen.write("abc");
  EXPECT_EQ(testing::textAt(screen, 79, 4, 2), "ab");
  EXPECT_EQ(testing::textAt(screen, 1, 5, 1), "c");
  EXPECT_EQ(screen.cursorColumn(), 2);
  EXPECT_EQ(screen.cursorRow(), 5);

  // Text written exactly up to column 80 leaves the cursor at the start of the next row, so a
  // line end after it skips a whole row.
  screen.gotoXY(71, 7);
  screen.write("0123456789");
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.cursorRow(), 8);
}

TEST(Screen, ForegroundAndBackgroundAreSetInTwoHalves) {
  struct Case {
    int foreground;
    int background;
    uint8_t attribute;
  };
  const std::vector<Case> cases = {
      {15, 1, 0x1F},   // white on blue
      {140, 1, 0x9C},  // 140 = 8Ch: light red, blinking
      {140, 0, 0x8C},
      {10, 9, 0x1A},   // a background of 9 keeps only its low three bits: blue
      {2, 7, 0x72},
      {16, 0, 0x80},   // above 15 blinks even when the low bits are black
  };
  for (const Case& c : cases) {
    Screen screen;
    testing::setAttribute(screen, 0x00);
    screen.setForeground(c.foreground);
    screen.setBackground(c.background);
    EXPECT_EQ(screen.attribute(), c.attribute) << c.foreground << " on " << c.background;
  }

  // A later foreground of 0-15 clears the blink, and leaves the background alone.
  Screen screen;
  screen.setBackground(1);
  screen.setForeground(140);
  screen.setForeground(15);
  EXPECT_EQ(screen.attribute(), 0x1F);
}

TEST(Screen, ScrollsUpPastRowTwentyFive) {
  Screen screen;
  screen.gotoXY(1, 1);
  screen.write("top");
  screen.gotoXY(1, 25);
  testing::setAttribute(screen, 0x1F);
  screen.writeLine("bottom");
  EXPECT_EQ(testing::textAt(screen, 1, 1, 3), "   ");
  EXPECT_EQ(testing::textAt(screen, 1, 24, 6), "bottom");
  EXPECT_EQ(testing::textAt(screen, 1, 25, 6), "      ");
  // The row brought in is blank in the current attribute.
  EXPECT_EQ(screen.attributeAt(1, 25), 0x1F);
  EXPECT_EQ(screen.cursorRow(), 25);

  // The bottom-right cell scrolls as well once it is written.
  screen.gotoXY(80, 25);
  screen.write("x");
  EXPECT_EQ(screen.charAt(80, 24), 'x');
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.cursorRow(), 25);
}

TEST(Screen, PositionsOffTheScreenAreIgnored) {
  Screen screen;
  screen.gotoXY(10, 10);
  for (auto [column, row] : std::vector<std::pair<int, int>>{{0, 5}, {81, 5}, {5, 0}, {5, 26}})
    screen.gotoXY(column, row);
  EXPECT_EQ(screen.cursorColumn(), 10);
  EXPECT_EQ(screen.cursorRow(), 10);
  EXPECT_EQ(screen.charAt(81, 1), 0);
  EXPECT_EQ(testing::textAt(screen, 79, 25, 10), "  ");
}

TEST(Screen, ShowImageReplacesEveryCellAndClearUsesTheCurrentAttribute) {
  std::vector<uint8_t> image(kScreenBytes);
  for (size_t i = 0; i < image.size(); i += 2) {
    image[i] = static_cast<uint8_t>('A' + (i / 2) % 26);
    image[i + 1] = 0x1B;
  }
  Screen screen;
  uint64_t before = screen.generation();
  screen.showImage(image.data());
  EXPECT_GT(screen.generation(), before);
  EXPECT_EQ(testing::textAt(screen, 1, 1, 3), "ABC");
  EXPECT_EQ(screen.charAt(80, 25), 'A' + (kScreenColumns * kScreenRows - 1) % 26);
  EXPECT_EQ(screen.attributeAt(80, 25), 0x1B);

  testing::setAttribute(screen, 0x07);
  screen.gotoXY(5, 5);
  screen.clear();
  EXPECT_EQ(screen.charAt(40, 12), ' ');
  EXPECT_EQ(screen.attributeAt(40, 12), 0x07);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.cursorRow(), 1);
}

}  // namespace
}  // namespace qx
