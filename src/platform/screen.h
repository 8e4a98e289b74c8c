// The in-memory 80 x 25 colour text screen: a character byte (code page 437) and an attribute
// byte per cell, a cursor and a current attribute. Everything the system shows is written here;
// the terminal renderer only mirrors it, and tests read it.
#ifndef QUENDRIX_PLATFORM_SCREEN_H_
#define QUENDRIX_PLATFORM_SCREEN_H_

#include <array>
#include <cstdint>
#include <string_view>

namespace qx {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr int kScreenBytes = kScreenColumns * kScreenRows * 2;

class Screen {
 public:
  Screen();

  /// Blanks every cell in the current attribute and homes the cursor.
  void clear();
  /// Replaces the whole screen with a 4000-byte image (character, attribute; row 1 first).
  void showImage(const uint8_t* image);
  /// Moves the cursor to (column, row), both from 1; a position off the screen is ignored.
  void gotoXY(int column, int row);
  int cursorColumn() const { return column_; }
  int cursorRow() const { return row_; }
  /// 0-15 sets the foreground and clears blink; above 15 sets the low four bits and blink.
  void setForeground(int colour);
  /// Only the low three bits count (9 gives blue).
  void setBackground(int colour);
  uint8_t attribute() const { return attribute_; }
  /// Writes each byte at the cursor in the current attribute and advances; a byte written in
  /// column 80 moves the cursor to column 1 of the next row. Past row 25 the screen scrolls.
  void write(std::string_view text);
  /// Moves the cursor to column 1 of the next row (scrolling at the bottom).
  void lineEnd();
  /// write(text), then lineEnd().
  void writeLine(std::string_view text);

  uint8_t charAt(int column, int row) const;
  uint8_t attributeAt(int column, int row) const;
  const std::array<uint8_t, kScreenBytes>& cells() const { return cells_; }
  /// Counts every change, so a renderer can tell whether there is anything to draw.
  uint64_t generation() const { return generation_; }

 private:
  void scrollUp();
  std::array<uint8_t, kScreenBytes> cells_;
  int column_ = 1;
  int row_ = 1;
  uint8_t attribute_ = 0x07;
  uint64_t generation_ = 0;
};

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_SCREEN_H_
