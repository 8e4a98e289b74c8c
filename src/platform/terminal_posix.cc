// The process's own terminal: standard output when it is one. Besides drawing, it keeps the keys
// an operator types during the run off the panel, and makes sure the operator's terminal is usable
// again however the program ends: a run stopped by a signal restores it on its way out as any
// other; an exit without a restore gets one at exit; and a process ended at once by a second stop
// signal still gets a fixed reset sequence and the terminal's own settings back, with
// async-signal-safe calls only. A resize (SIGWINCH) is measured by the frame timer.
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/live_terminal.h"
#include "platform/locale_charset.h"
#include "platform/stop_signal.h"

namespace qx {

namespace {

/// The row the shell's prompt should take, as of the last frame (0: leave the cursor where plain
/// lines put it); read by the signal handler.
volatile sig_atomic_t promptRow = 1;

/// Set once the emergency restore has been written: a frame the timer sends after it would paint
/// the panel's colours over the restore in the moment before the process ends.
std::atomic<bool> framesHalted{false};

/// The terminal's own settings as the run found them; read by the signal handler.
struct termios ownSettings;
volatile sig_atomic_t ownSettingsTaken = 0;

bool inForeground() { return tcgetpgrp(STDOUT_FILENO) == getpgrp(); }

/// Neither echo nor line mode while the run works: a key typed at the console would land in the
/// panel, which is redrawn by changed cells only, and Enter would scroll it. Ctrl-C still stops
/// the run. A run started in the background leaves the settings to the job in front.
void silenceKeys() {
  if (!inForeground() || tcgetattr(STDOUT_FILENO, &ownSettings) != 0) return;
  struct termios silent = ownSettings;
  silent.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON);
  silent.c_cc[VMIN] = 1;
  silent.c_cc[VTIME] = 0;
  if (tcsetattr(STDOUT_FILENO, TCSANOW, &silent) == 0) ownSettingsTaken = 1;
}

/// Discards what was typed during the run, which nothing reads, and puts the terminal's own
/// settings back. Async-signal-safe.
void restoreKeys() {
  if (!ownSettingsTaken) return;
  ownSettingsTaken = 0;
  if (!inForeground()) return;
  tcflush(STDOUT_FILENO, TCIFLUSH);
  tcsetattr(STDOUT_FILENO, TCSANOW, &ownSettings);
}

void writeTo(int descriptor, std::string_view bytes) {
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t written = ::write(descriptor, data, left);
    if (written < 0 && errno == EINTR) continue;
    // A terminal that went away cannot be drawn on; the run itself goes on.
    if (written <= 0) return;
    data += written;
    left -= static_cast<size_t>(written);
  }
}

void writeToStandardOutput(std::string_view bytes) {
  if (!framesHalted.load()) writeTo(STDOUT_FILENO, bytes);
}

void writeToStandardError(std::string_view bytes) { writeTo(STDERR_FILENO, bytes); }

TerminalSize standardOutputSize() {
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_col, size.ws_row};
}

class ProcessTerminal;
std::atomic<ProcessTerminal*> processTerminal{nullptr};

class ProcessTerminal : public LiveTerminal {
 public:
  ProcessTerminal()
      : LiveTerminal(writeToStandardOutput, writeToStandardError,
                     localeTakesUtf8() ? TerminalGlyphs::kUtf8 : TerminalGlyphs::kAsciiLineDrawing,
                     standardOutputSize()),
        sharesStandardError_(isatty(STDERR_FILENO) == 1) {
    // Started with plain lines, the cursor stays where they leave it.
    if (!drawing()) promptRow = 0;
    processTerminal = this;
    silenceKeys();
  }
  ~ProcessTerminal() override {
    stopTimer();
    ProcessTerminal* self = this;
    processTerminal.compare_exchange_strong(self, nullptr);
  }

  void draw(const Screen& screen, bool cursorVisible, bool now) override {
    lastScreen_ = &screen;
    LiveTerminal::draw(screen, cursorVisible, now);
  }
  void restore(const Screen& screen) override {
    lastScreen_ = &screen;
    LiveTerminal::restore(screen);
    restoreKeys();
  }
  bool sharesStandardError() const override { return sharesStandardError_; }

  void restoreAtExit() {
    if (lastScreen_) restore(*lastScreen_);
  }

 protected:
  TerminalSize measure() const override { return standardOutputSize(); }
  void timerStarted() override {
    // Signals are the console thread's: their handlers must never run on the thread that is
    // halfway through sending a frame.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
  }
  void shown(const Screen* screen) override {
    promptRow = screen ? AnsiTerminal::rowBelowScreen(*screen) : 0;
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
  framesHalted.store(true);
  char sequence[64];
  size_t length = 0;
  // A frame cut short may have left the line-drawing set in place.
  appendText(sequence, length, "\x1b(B\x1b[0m\x1b[?25h");
  int row = promptRow;
  if (row > 0) {
    bool scroll = row > kScreenRows;
    if (scroll) row = kScreenRows;
    appendText(sequence, length, "\x1b[");
    if (row >= 10) sequence[length++] = static_cast<char>('0' + row / 10);
    sequence[length++] = static_cast<char>('0' + row % 10);
    appendText(sequence, length, ";1H");
    if (scroll) appendText(sequence, length, "\r\n");
  }
  ssize_t ignored = ::write(STDOUT_FILENO, sequence, length);
  (void)ignored;
  restoreKeys();
  errno = savedErrno;
}

void restoreAtExit() {
  if (ProcessTerminal* terminal = processTerminal.load()) terminal->restoreAtExit();
}

void noticeResize(int) {
  if (ProcessTerminal* terminal = processTerminal.load()) terminal->noticeResize();
}

void installRestoreHooks() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(restoreAtExit);
  setEmergencyRestore(restoreInHandler);
  struct sigaction resize {};
  resize.sa_handler = noticeResize;
  sigemptyset(&resize.sa_mask);
  // The run's own waits and reads go on as if nothing had happened.
  resize.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &resize, nullptr);
}

}  // namespace

std::unique_ptr<TerminalRenderer> openTerminalRenderer() {
  if (isatty(STDOUT_FILENO) != 1) return nullptr;
  const char* term = std::getenv("TERM");
  if (term && std::strcmp(term, "dumb") == 0) {
    std::string line(kPanelNeedsCursorTerminal);
    line += '\n';
    writeToStandardError(line);
    return nullptr;
  }
  installRestoreHooks();
  return std::make_unique<ProcessTerminal>();
}

}  // namespace qx
