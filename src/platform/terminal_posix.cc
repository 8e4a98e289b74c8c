// The process's own terminal: standard output when it is one. Besides drawing, it makes sure the
// operator's terminal is usable again however the program ends: a run stopped by a signal restores
// it on its way out as any other; an exit without a restore gets one at exit; and a process ended
// at once by a second stop signal still gets a fixed reset sequence, written with
// async-signal-safe calls only.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/ansi_terminal.h"
#include "platform/console.h"
#include "platform/stop_signal.h"

namespace qx {

namespace {

/// The row the shell's prompt should take, as of the last frame; read by the signal handler.
volatile sig_atomic_t promptRow = 1;

void writeToStandardOutput(std::string_view bytes) {
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t written = ::write(STDOUT_FILENO, data, left);
    if (written < 0 && errno == EINTR) continue;
    // A terminal that went away cannot be drawn on; the run itself goes on.
    if (written <= 0) return;
    data += written;
    left -= static_cast<size_t>(written);
  }
}

class ProcessTerminal;
ProcessTerminal* processTerminal = nullptr;

class ProcessTerminal : public AnsiTerminal {
 public:
  ProcessTerminal()
      : AnsiTerminal(writeToStandardOutput), sharesStandardError_(isatty(STDERR_FILENO) == 1) {
    processTerminal = this;
  }
  ~ProcessTerminal() override {
    if (processTerminal == this) processTerminal = nullptr;
  }

  void draw(const Screen& screen, bool cursorVisible, bool now) override {
    lastScreen_ = &screen;
    long before = frames();
    AnsiTerminal::draw(screen, cursorVisible, now);
    if (frames() != before) promptRow = rowBelowScreen(screen);
  }
  void restore(const Screen& screen) override {
    lastScreen_ = &screen;
    AnsiTerminal::restore(screen);
    promptRow = rowBelowScreen(screen);
  }
  bool sharesStandardError() const override { return sharesStandardError_; }

  void restoreAtExit() {
    if (lastScreen_) restore(*lastScreen_);
  }

 private:
  bool sharesStandardError_;
  /// The screen of the console that owns this renderer, which outlives it.
  const Screen* lastScreen_ = nullptr;
};

void appendText(char* buffer, size_t& length, const char* text) {
  while (*text) buffer[length++] = *text++;
}

void restoreInHandler() {
  int savedErrno = errno;
  char sequence[64];
  size_t length = 0;
  appendText(sequence, length, "\x1b[0m\x1b[?25h\x1b[");
  int row = promptRow;
  bool scroll = row > kScreenRows;
  if (scroll) row = kScreenRows;
  if (row >= 10) sequence[length++] = static_cast<char>('0' + row / 10);
  sequence[length++] = static_cast<char>('0' + row % 10);
  appendText(sequence, length, ";1H");
  if (scroll) appendText(sequence, length, "\r\n");
  ssize_t ignored = ::write(STDOUT_FILENO, sequence, length);
  (void)ignored;
  errno = savedErrno;
}

void restoreAtExit() {
  if (processTerminal) processTerminal->restoreAtExit();
}

void installRestoreHooks() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(restoreAtExit);
  setEmergencyRestore(restoreInHandler);
}

}  // namespace

std::unique_ptr<TerminalRenderer> openTerminalRenderer() {
  if (isatty(STDOUT_FILENO) != 1) return nullptr;
  const char* term = std::getenv("TERM");
  if (term && std::strcmp(term, "dumb") == 0) return nullptr;
  installRestoreHooks();
  return std::make_unique<ProcessTerminal>();
}

}  // namespace qx
