// The frame timer. The console's thread only ever writes the model; the timer copies it, whole,
// at a moment between two operations, and draws the copy. When the console's thread is inside an
// operation at the timer's tick, the timer does not wait for the lock, which a thread going from
// one operation to the next would take straight back: it asks, and the console's thread hands a
// copy over at the end of that operation. A copy is thus taken at most once a frame interval, and
// the thread that writes the model never waits on the terminal.
#include "platform/live_terminal.h"

#include <utility>

namespace qx {

bool panelFits(TerminalSize size) {
  if (size.columns <= 0 || size.rows <= 0) return true;
  return size.columns >= kScreenColumns && size.rows >= kScreenRows;
}

LiveTerminal::LiveTerminal(Output output, Output notice, TerminalGlyphs glyphs,
                           TerminalSize sizeAtStart)
    : notice_(std::move(notice)),
      encoder_(std::move(output), glyphs, panelFits(sizeAtStart)),
      plain_(!panelFits(sizeAtStart)) {
  if (plain_.load(std::memory_order_relaxed)) noticePlainLines();
}

LiveTerminal::~LiveTerminal() { stopTimer(); }

void LiveTerminal::startTimer() {
  stopping_.store(false);
  timer_ = std::thread([this] { runTimer(); });
}

void LiveTerminal::stopTimer() {
  if (!timer_.joinable()) return;
  stopping_.store(true);
  timer_.join();
}

// The timer sleeps for relative spans only. Waiting for a moment of the monotonic clock would
// stall under a clock override (faketime), which moves what the process reads of that clock but
// not the kernel's.
void LiveTerminal::runTimer() {
  timerStarted();
  while (!stopping_.load()) {
    std::this_thread::sleep_for(kFrameInterval);
    if (!stopping_.load()) frameDue();
  }
}

void LiveTerminal::frameDue() {
  if (resized_.exchange(false, std::memory_order_relaxed)) fitToTerminal();
  if (plain_.load(std::memory_order_relaxed)) return;
  Snapshot snapshot;
  std::unique_lock model(modelMutex_, std::try_to_lock);
  if (model.owns_lock()) {
    if (screen_ == nullptr || !changedSinceSnapshot()) return;
    takeSnapshot(snapshot);
    model.unlock();
    present(snapshot);
    return;
  }
  // Operations are short: the answer comes within a millisecond or two, a copy when the model
  // changed, none when it did not.
  snapshotWanted_.store(true, std::memory_order_relaxed);
  for (auto waited = std::chrono::milliseconds(0);
       snapshotWanted_.load(std::memory_order_relaxed) && waited < kFrameInterval &&
       !stopping_.load();
       waited += std::chrono::milliseconds(1))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  {
    std::lock_guard lock(handoffMutex_);
    if (!handoffReady_) return;
    handoffReady_ = false;
    snapshot = handoff_;
  }
  present(snapshot);
}

void LiveTerminal::fitToTerminal() {
  bool fits = panelFits(measure());
  std::lock_guard draw(drawMutex_);
  if (!fits) {
    if (plain_.load(std::memory_order_relaxed)) return;
    plain_.store(true, std::memory_order_relaxed);
    encoder_.leave();
    shown(nullptr);
    noticePlainLines();
    return;
  }
  // A terminal that changed its size has moved or cut what it showed: every cell is drawn anew.
  encoder_.redrawWhole();
  plain_.store(false, std::memory_order_relaxed);
  redrawWanted_.store(true, std::memory_order_relaxed);
}

void LiveTerminal::noticePlainLines() {
  std::string line(kPanelNeedsFullTerminal);
  line += '\n';
  notice_(line);
}

bool LiveTerminal::changedSinceSnapshot() const {
  return !snapshotTaken_ || screen_->generation() != snapshotGeneration_ ||
         cursorVisible_ != snapshotCursorVisible_ ||
         redrawWanted_.load(std::memory_order_relaxed);
}

void LiveTerminal::takeSnapshot(Snapshot& snapshot) {
  snapshot.screen = *screen_;
  snapshot.cursorVisible = cursorVisible_;
  snapshot.serial = ++serial_;
  snapshotGeneration_ = screen_->generation();
  snapshotCursorVisible_ = cursorVisible_;
  snapshotTaken_ = true;
  redrawWanted_.store(false, std::memory_order_relaxed);
}

void LiveTerminal::present(const Snapshot& snapshot) {
  std::lock_guard draw(drawMutex_);
  // A copy taken earlier than the one drawn last would show the past again.
  if (snapshot.serial <= presentedSerial_ || plain_.load(std::memory_order_relaxed)) return;
  presentedSerial_ = snapshot.serial;
  long before = encoder_.frames();
  encoder_.drawFrame(snapshot.screen, snapshot.cursorVisible);
  if (encoder_.frames() != before) shown(&snapshot.screen);
}

void LiveTerminal::operationStarted() {
  if (!timer_.joinable()) startTimer();
  modelMutex_.lock();
}

void LiveTerminal::operationEnded(const Screen& screen, bool cursorVisible) {
  screen_ = &screen;
  cursorVisible_ = cursorVisible;
  if (snapshotWanted_.load(std::memory_order_relaxed)) {
    if (changedSinceSnapshot()) {
      std::lock_guard lock(handoffMutex_);
      takeSnapshot(handoff_);
      handoffReady_ = true;
    }
    snapshotWanted_.store(false, std::memory_order_relaxed);
  }
  modelMutex_.unlock();
}

void LiveTerminal::draw(const Screen& screen, bool cursorVisible, bool now) {
  // Called inside an operation: the console's thread holds the model.
  if (!now) return;
  screen_ = &screen;
  cursorVisible_ = cursorVisible;
  if (plain_.load(std::memory_order_relaxed)) return;
  Snapshot snapshot;
  takeSnapshot(snapshot);
  present(snapshot);
}

void LiveTerminal::restore(const Screen& screen) {
  // With the timer stopped, the console's thread is the only one left to touch the terminal.
  stopTimer();
  std::lock_guard draw(drawMutex_);
  // Plain lines stand on the terminal, already in its own colours, with the cursor after them.
  if (plain_.load(std::memory_order_relaxed)) return;
  encoder_.restore(screen);
  shown(&screen);
}

void LiveTerminal::bell() {
  std::lock_guard draw(drawMutex_);
  encoder_.bell();
}

}  // namespace qx
