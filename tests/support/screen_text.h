// The screen model read and set as the tests need it: the text of a run of cells, and a colour
// attribute set in one go where a test does not care how the system itself arrives at it.
#ifndef QUENDRIX_TESTS_SUPPORT_SCREEN_TEXT_H_
#define QUENDRIX_TESTS_SUPPORT_SCREEN_TEXT_H_

#include <cstdint>
#include <string>

#include "platform/screen.h"

namespace qx::testing {

/// The characters of `length` cells from (column, row), running on into the next rows and
/// stopping at the end of the screen; empty from a position off the screen.
std::string textAt(const Screen& screen, int column, int row, int length);

/// Makes `attribute` (blink, background, foreground) the screen's current one.
void setAttribute(Screen& screen, uint8_t attribute);

}  // namespace qx::testing

#endif  // QUENDRIX_TESTS_SUPPORT_SCREEN_TEXT_H_
