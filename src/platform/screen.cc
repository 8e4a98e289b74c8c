// The 80 x 25 text screen in memory, behaving as direct video output does: the cursor advances
// after every character, wraps after column 80 and scrolls the screen up past row 25.
#include "platform/screen.h"

#include <cstring>

namespace qx {

namespace {

constexpr uint8_t kBlank = ' ';
constexpr uint8_t kBlinkBit = 0x80;

size_t cellOffset(int column, int row) {
  return (static_cast<size_t>(row - 1) * kScreenColumns + static_cast<size_t>(column - 1)) * 2;
}

bool onScreen(int column, int row) {
  return column >= 1 && column <= kScreenColumns && row >= 1 && row <= kScreenRows;
}

}  // namespace

Screen::Screen() {
  for (size_t i = 0; i < cells_.size(); i += 2) {
    cells_[i] = kBlank;
    cells_[i + 1] = attribute_;
  }
}

void Screen::clear() {
  for (size_t i = 0; i < cells_.size(); i += 2) {
    cells_[i] = kBlank;
    cells_[i + 1] = attribute_;
  }
  column_ = 1;
  row_ = 1;
  ++generation_;
}

void Screen::showImage(const uint8_t* image) {
  std::memcpy(cells_.data(), image, cells_.size());
  ++generation_;
}

void Screen::gotoXY(int column, int row) {
  // A position off the screen is ignored, as the video output of the system ignores it.
  if (!onScreen(column, row)) return;
  column_ = column;
  row_ = row;
  ++generation_;
}

void Screen::setForeground(int colour) {
  attribute_ = static_cast<uint8_t>((attribute_ & 0x70) | (colour & 0x0F));
  if (colour > 15) attribute_ |= kBlinkBit;
}

void Screen::setBackground(int colour) {
  attribute_ = static_cast<uint8_t>((attribute_ & 0x8F) | ((colour & 0x07) << 4));
}

void Screen::write(std::string_view text) {
  // A row's part at a time: the panel writes a few hundred characters for every area of the
  // board, terminal or not.
  while (!text.empty()) {
    size_t room = static_cast<size_t>(kScreenColumns - column_ + 1);
    size_t count = std::min(room, text.size());
    uint8_t* cell = cells_.data() + cellOffset(column_, row_);
    for (size_t i = 0; i < count; ++i) {
      cell[2 * i] = static_cast<uint8_t>(text[i]);
      cell[2 * i + 1] = attribute_;
    }
    text.remove_prefix(count);
    if (count == room)
      lineEnd();  // the character went into the last column
    else
      column_ += static_cast<int>(count);
  }
  ++generation_;
}

void Screen::lineEnd() {
  column_ = 1;
  if (row_ < kScreenRows)
    ++row_;
  else
    scrollUp();
  ++generation_;
}

void Screen::writeLine(std::string_view text) {
  write(text);
  lineEnd();
}

uint8_t Screen::charAt(int column, int row) const {
  return onScreen(column, row) ? cells_[cellOffset(column, row)] : 0;
}

uint8_t Screen::attributeAt(int column, int row) const {
  return onScreen(column, row) ? cells_[cellOffset(column, row) + 1] : 0;
}

void Screen::scrollUp() {
  constexpr size_t kRowBytes = kScreenColumns * 2;
  std::memmove(cells_.data(), cells_.data() + kRowBytes, cells_.size() - kRowBytes);
  for (size_t i = cells_.size() - kRowBytes; i < cells_.size(); i += 2) {
    cells_[i] = kBlank;
    cells_[i + 1] = attribute_;
  }
}

}  // namespace qx
