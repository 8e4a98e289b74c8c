// Reads cells through the screen's own accessors and sets colours through its own setters, so
// what a test sees is what the renderer is given.
#include "support/screen_text.h"

namespace qx::testing {

std::string textAt(const Screen& screen, int column, int row, int length) {
  std::string text;
  if (column < 1 || column > kScreenColumns || row < 1 || row > kScreenRows) return text;
  for (int cell = (row - 1) * kScreenColumns + (column - 1);
       length > 0 && cell < kScreenColumns * kScreenRows; ++cell, --length)
    text += static_cast<char>(screen.charAt(cell % kScreenColumns + 1, cell / kScreenColumns + 1));
  return text;
}

void setAttribute(Screen& screen, uint8_t attribute) {
  constexpr int kBlink = 0x10;
  screen.setBackground((attribute >> 4) & 0x07);
  screen.setForeground((attribute & 0x0F) | ((attribute & 0x80) ? kBlink : 0));
}

}  // namespace qx::testing
