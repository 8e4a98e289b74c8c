// The console of a run: the screen model, the terminal it is shown on (when standard output is a
// terminal), the bell, the pauses and the plain lines a scheduled run leaves on standard error.
#ifndef QUENDRIX_PLATFORM_CONSOLE_H_
#define QUENDRIX_PLATFORM_CONSOLE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.h"

namespace qx {

class TerminalRenderer;

class Console {
 public:
  /// Without a renderer nothing is drawn, pauses are skipped and messages go to standard error.
  explicit Console(std::unique_ptr<TerminalRenderer> renderer = nullptr);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  /// A console on the process's standard output: drawn there when it is a terminal whose TERM is
  /// not "dumb", with the terminal restored however the program ends (a normal end, an exit, a
  /// run stopped by a signal, or a second stop signal that ends the process at once).
  static std::unique_ptr<Console> forProcess();

  Screen& screen() { return screen_; }
  /// Whether the screen is drawn on a terminal now (not while the terminal is too small for it).
  bool hasTerminal() const;

  /// The writes between these two make one panel operation (a bar's percentage and its cells):
  /// no frame shows the screen halfway through it. Operations nest; ScreenOperation pairs them.
  void beginOperation();
  void endOperation();

  // Text output into the screen model, each call an operation of its own; the terminal follows at
  // most about 30 frames a second.
  void gotoXY(int column, int row);
  void setForeground(int colour);
  void setBackground(int colour);
  void write(std::string_view text);
  void writeLine(std::string_view text);
  void lineEnd();
  void clearScreen();
  void showImage(const uint8_t* image);

  /// The cursor shapes of the panel: hidden while it stands, the normal underline at the end.
  void hideCursor();
  void restoreCursor();

  /// The BEL character on the terminal, when there is one.
  void bell();
  /// Draws what is pending, then waits; skipped when nothing is drawn (no operator to read it).
  /// A stop signal ends the wait, and the run (StopSignalled). Inside an operation the wait is a
  /// frame boundary too: the screen stands drawn whole.
  void pause(int milliseconds);
  /// A message the operator must see: it stands on the screen already; without a terminal, or
  /// when standard error is not that terminal, it is also written to standard error as one plain
  /// line: no escape codes, control bytes shown as '?', the other bytes as their glyphs in UTF-8.
  void message(std::string_view line);
  /// A line the screen shows in part or only for a while: as message() writes it, except that
  /// when standard error is the terminal it is kept until the terminal is restored and then
  /// written below what the screen left there.
  void messageAfterScreen(std::string_view line);
  /// Draws every pending change at once (before a pause, a child program and at the end).
  void flush();
  /// Leaves the terminal as the shell expects it: frame drawn, cursor shown, colours reset.
  void restoreTerminal();

 private:
  void changed();
  bool sharesStandardError() const;
  Screen screen_;
  std::vector<std::string> linesAfterScreen_;
  std::unique_ptr<TerminalRenderer> renderer_;
  int operationDepth_ = 0;
  bool cursorVisible_ = true;
  bool restored_ = false;
};

/// One panel operation for the time of a scope.
class ScreenOperation {
 public:
  explicit ScreenOperation(Console& console) : console_(console) { console_.beginOperation(); }
  ~ScreenOperation() { console_.endOperation(); }
  ScreenOperation(const ScreenOperation&) = delete;
  ScreenOperation& operator=(const ScreenOperation&) = delete;

 private:
  Console& console_;
};

/// Draws the screen model on a terminal. The console calls it from one thread only.
class TerminalRenderer {
 public:
  virtual ~TerminalRenderer() = default;
  /// Told of every change of the model (`now` false), and asked to draw every change at once
  /// (`now` true). Both come inside an operation.
  virtual void draw(const Screen& screen, bool cursorVisible, bool now) = 0;
  /// The outermost operation starts: the model is about to change.
  virtual void operationStarted() {}
  /// It has ended: the model stands whole, as a frame may show it.
  virtual void operationEnded(const Screen&, bool /*cursorVisible*/) {}
  /// Sends the last frame, shows the cursor, resets colours and leaves the cursor below the panel.
  virtual void restore(const Screen& screen) = 0;
  virtual void bell() = 0;
  /// True when standard error shows on the same terminal, so a message on the screen is seen
  /// already and is not repeated there.
  virtual bool sharesStandardError() const { return false; }
  /// False while the terminal cannot hold the screen: the run is then one without a terminal.
  virtual bool drawing() const { return true; }
  /// The pause for the operator to read the screen, drawn whole: the host's sleep, which a stop
  /// signal ends (StopSignalled).
  virtual void wait(int milliseconds);
};

/// A renderer on standard output when it is a terminal whose TERM is not "dumb" (a dumb one is
/// told so on standard error), else nullptr. On a terminal smaller than 80 x 25 it starts with
/// plain lines, saying so, and shows the panel once the terminal is large enough. It clears the
/// terminal, redraws it when it is resized, keeps typed keys from echoing while the run works,
/// and restores the terminal and its settings at exit and, with the fixed reset sequence, when a
/// second stop signal ends the process at once.
std::unique_ptr<TerminalRenderer> openTerminalRenderer();

/// The glyph of a code page 437 byte as UTF-8 (bytes 01h-1Fh and 7Fh as their pictures).
std::string_view cp437Glyph(unsigned char byte);

/// A code page 437 byte for a terminal that takes no UTF-8: a printable ASCII character, to be
/// shown from the terminal's line-drawing set (the VT100's, ESC ( 0) when `lineDrawing`.
struct AsciiGlyph {
  char character;
  bool lineDrawing;
};
AsciiGlyph cp437AsciiGlyph(unsigned char byte);

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_CONSOLE_H_
