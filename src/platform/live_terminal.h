// The screen model kept on a terminal while the run works: a frame timer of its own shows every
// change within one frame interval, even when the run writes nothing for seconds after it, yet
// never shows the model halfway through one panel operation, and never more than about 30 frames a
// second, so that a run of a million entries is not slowed down by its progress bars.
#ifndef QUENDRIX_PLATFORM_LIVE_TERMINAL_H_
#define QUENDRIX_PLATFORM_LIVE_TERMINAL_H_

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/ansi_terminal.h"
#include "platform/console.h"
#include "platform/screen.h"

namespace qx {

/// The time between two frames.
constexpr std::chrono::milliseconds kFrameInterval{33};

/// The one line of a run whose terminal cannot hold the panel.
constexpr std::string_view kPanelNeedsFullTerminal =
    "The status panel needs a terminal of 80 x 25; the run goes on without it.";

/// The one line of a run on a terminal that cannot place its cursor (TERM=dumb).
constexpr std::string_view kPanelNeedsCursorTerminal =
    "TERM is dumb: the status panel cannot be drawn; the run goes on without it.";

/// A terminal's size in character cells; 0 when the host cannot tell.
struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

/// Whether the panel stands whole on a terminal of `size` (one of unknown size is taken to fit).
bool panelFits(TerminalSize size);

class LiveTerminal : public TerminalRenderer {
 public:
  using Output = AnsiTerminal::Output;
  /// `output` takes every byte sent to the terminal, `notice` the plain lines for standard error.
  /// A terminal whose `sizeAtStart` cannot hold the panel starts with plain lines (and says so)
  /// and shows the panel once a resize makes room for it.
  LiveTerminal(Output output, Output notice, TerminalGlyphs glyphs = TerminalGlyphs::kUtf8,
               TerminalSize sizeAtStart = {});
  ~LiveTerminal() override;
  LiveTerminal(const LiveTerminal&) = delete;
  LiveTerminal& operator=(const LiveTerminal&) = delete;

  /// Called for every change; frames come from the timer, so only `now` draws here.
  void draw(const Screen& screen, bool cursorVisible, bool now) override;
  void restore(const Screen& screen) override;
  void bell() override;
  void operationStarted() override;
  void operationEnded(const Screen& screen, bool cursorVisible) override;
  bool drawing() const override { return !plain_.load(std::memory_order_relaxed); }

  /// The terminal may have changed its size; the timer measures it at its next frame.
  /// Async-signal-safe (SIGWINCH).
  void noticeResize() { resized_.store(true, std::memory_order_relaxed); }

 protected:
  /// The terminal's size now.
  virtual TerminalSize measure() const { return {}; }
  /// Runs first on the timer's own thread.
  virtual void timerStarted() {}
  /// After each frame and after the restore, with the screen as the terminal now shows it; with
  /// nullptr once the panel has given way to plain lines.
  virtual void shown(const Screen*) {}
  /// Stops the timer; a derived class calls it first in its destructor, since the timer calls
  /// the hooks above.
  void stopTimer();

 private:
  /// The model as it stood at the end of an operation, with the order in which it was taken.
  struct Snapshot {
    Screen screen;
    bool cursorVisible = true;
    uint64_t serial = 0;
  };
  void startTimer();
  void runTimer();
  void frameDue();
  void fitToTerminal();
  void noticePlainLines();
  bool changedSinceSnapshot() const;
  void takeSnapshot(Snapshot& snapshot);
  void present(const Snapshot& snapshot);

  Output notice_;

  // The console's thread holds modelMutex_ from the start to the end of every operation; the
  // timer takes a snapshot under it, or asks the console's thread for one at its next end.
  std::mutex modelMutex_;
  const Screen* screen_ = nullptr;
  bool cursorVisible_ = true;
  uint64_t snapshotGeneration_ = 0;
  bool snapshotCursorVisible_ = true;
  bool snapshotTaken_ = false;
  uint64_t serial_ = 0;
  std::atomic<bool> snapshotWanted_{false};
  std::atomic<bool> redrawWanted_{false};

  // The encoder and what it last sent, shared by the timer and flushes on the console's thread.
  std::mutex drawMutex_;
  AnsiTerminal encoder_;
  uint64_t presentedSerial_ = 0;

  std::mutex handoffMutex_;
  Snapshot handoff_;
  bool handoffReady_ = false;

  std::atomic<bool> stopping_{false};

  std::atomic<bool> resized_{false};
  std::atomic<bool> plain_{false};
  std::thread timer_;
};

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_LIVE_TERMINAL_H_
