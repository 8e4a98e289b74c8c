// A terminal for tests of what the console shows: it draws nothing and waits for nothing, and
// notes the frames asked for at once, the bells and the time the console would have waited.
#ifndef QUENDRIX_TESTS_SUPPORT_FAKE_TERMINAL_H_
#define QUENDRIX_TESTS_SUPPORT_FAKE_TERMINAL_H_

#include <array>
#include <cstdint>
#include <vector>

#include "platform/console.h"
#include "platform/screen.h"

namespace qx::testing {

class FakeTerminal : public TerminalRenderer {
 public:
  struct Frame {
    std::array<uint8_t, kScreenBytes> cells;
    bool cursorVisible;
  };
  /// `sharesStandardError`: messages stand on this terminal only, not on standard error too.
  explicit FakeTerminal(bool sharesStandardError = false) : shares_(sharesStandardError) {}

  void draw(const Screen& screen, bool cursorVisible, bool now) override {
    if (now) frames.push_back({screen.cells(), cursorVisible});
  }
  void restore(const Screen&) override {}
  void bell() override { ++bells; }
  bool sharesStandardError() const override { return shares_; }
  bool drawing() const override { return draws; }
  void wait(int milliseconds) override { waited += milliseconds; }

  std::vector<Frame> frames;
  int bells = 0;
  long waited = 0;  ///< milliseconds
  bool draws = true;  ///< false: a terminal too small for the panel, as no terminal at all

 private:
  bool shares_;
};

}  // namespace qx::testing

#endif  // QUENDRIX_TESTS_SUPPORT_FAKE_TERMINAL_H_
