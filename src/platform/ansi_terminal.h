// The screen model drawn on an ANSI terminal: changed cells only, at most about 30 frames a second,
// so that a run of a million entries is not slowed down by its progress bars.
#ifndef QUENDRIX_PLATFORM_ANSI_TERMINAL_H_
#define QUENDRIX_PLATFORM_ANSI_TERMINAL_H_

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/screen.h"

namespace qx {

/// The shortest time between two frames drawn without being asked for at once.
constexpr std::chrono::milliseconds kFrameInterval{33};
/// Changes of the screen between two looks at the clock while changes keep coming.
constexpr uint64_t kChangesPerClockCheck = 64;

class AnsiTerminal : public TerminalRenderer {
 public:
  using Output = std::function<void(std::string_view)>;
  /// Clears the terminal through `output`, which takes every byte sent to the terminal.
  explicit AnsiTerminal(Output output);

  void draw(const Screen& screen, bool cursorVisible, bool now) override;
  void restore(const Screen& screen) override;
  void bell() override;

  /// Frames sent so far.
  long frames() const { return frames_; }

  /// The row (1 to 26) a shell prompt may take once the program ends without covering anything
  /// shown: the cursor's row when it stands at the start of an empty row below everything, else
  /// the row below the lower of the cursor and the last row showing anything. 26 means the
  /// terminal must scroll by one row.
  static int rowBelowScreen(const Screen& screen);

 protected:
  /// Sends the cells that differ from the last frame, then puts the cursor where the model has it.
  void sendFrame(const Screen& screen, bool cursorVisible);

 private:
  Output output_;
  std::array<uint8_t, kScreenBytes> shown_{};
  bool shownValid_ = false;
  uint64_t shownGeneration_ = 0;
  uint64_t clockCheckedAt_ = 0;  ///< the screen generation of the last look at the clock
  bool cursorShown_ = true;
  int cursorColumn_ = 0;
  int cursorRow_ = 0;
  bool restored_ = false;
  std::chrono::steady_clock::time_point lastFrame_{};
  long frames_ = 0;
  std::string pending_;
};

/// The SGR sequence that selects a text attribute: 16 foreground colours (8-15 as the bright ones),
/// 8 backgrounds and blink.
std::string attributeSequence(uint8_t attribute);

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_ANSI_TERMINAL_H_
