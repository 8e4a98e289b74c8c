// The screen model encoded for an ANSI terminal: each frame sends only the cells that changed
// since the one before, so that a panel whose bars move with every entry costs a few bytes a frame.
// When frames are taken is the business of the live terminal that owns the encoder.
#ifndef QUENDRIX_PLATFORM_ANSI_TERMINAL_H_
#define QUENDRIX_PLATFORM_ANSI_TERMINAL_H_

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/screen.h"

namespace qx {

/// How a terminal takes the glyphs of the cells: as UTF-8, or (a locale of another character set,
/// where the bytes of UTF-8 would be mojibake or even control codes) as ASCII with the box and the
/// bars from its line-drawing set.
enum class TerminalGlyphs { kUtf8, kAsciiLineDrawing };

class AnsiTerminal {
 public:
  using Output = std::function<void(std::string_view)>;
  /// `output` takes every byte sent to the terminal. With `clearFirst` the terminal is cleared at
  /// once; otherwise it keeps what it shows until the first frame or redrawWhole().
  explicit AnsiTerminal(Output output, TerminalGlyphs glyphs = TerminalGlyphs::kUtf8,
                        bool clearFirst = true);

  /// Sends the cells that differ from the last frame, then puts the cursor where the model has it.
  /// A screen that is blank in light grey on black, as a clear leaves it, is sent as an attribute
  /// reset and a clear instead: it then shows in the terminal's own colours, light or dark.
  void drawFrame(const Screen& screen, bool cursorVisible);
  /// Clears the terminal and forgets what it showed, so that the next frame draws every cell (the
  /// terminal was resized, or something other than the panel was written on it).
  void redrawWhole();
  /// Leaves the panel: attributes reset, the cursor shown, the terminal cleared for plain lines.
  void leave();
  /// Sends the last frame, shows the cursor, resets colours and leaves the cursor below the panel.
  void restore(const Screen& screen);
  void bell();

  /// Frames sent so far.
  long frames() const { return frames_; }

  /// The row (1 to 26) a shell prompt may take once the program ends without covering anything
  /// shown: the cursor's row when it stands at the start of an empty row below everything, else
  /// the row below the lower of the cursor and the last row showing anything. 26 means the
  /// terminal must scroll by one row.
  static int rowBelowScreen(const Screen& screen);

 private:
  void forgetShown();
  void appendGlyphTo(std::string& out, uint8_t character, bool& lineDrawing) const;
  Output output_;
  TerminalGlyphs glyphs_;
  std::array<uint8_t, kScreenBytes> shown_{};
  bool shownValid_ = false;
  uint64_t shownGeneration_ = 0;
  bool cursorShown_ = true;
  int cursorColumn_ = 0;
  int cursorRow_ = 0;
  bool restored_ = false;
  long frames_ = 0;
  std::string pending_;
};

/// The SGR sequence that selects a text attribute: 16 foreground colours (8-15 as the bright ones),
/// 8 backgrounds and blink.
std::string attributeSequence(uint8_t attribute);

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_ANSI_TERMINAL_H_
