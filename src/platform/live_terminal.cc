// The frame timer. The console's thread only ever writes the model; the timer copies it, whole,
// at a moment between two operations, and draws the copy. When the console's thread is inside an
// operation at the timer's tick (a busy listing nearly always is), the timer does not wait for the
// lock, which a busy thread would take straight back: it asks, and the console's thread hands a
// copy over at the end of that operation. A copy is thus taken at most once a frame interval, and
// the thread that writes the model never waits on the terminal.
#include "platform/live_terminal.h"

#include <utility>

namespace qx {

bool panelFits(TerminalSize size) {
  if (size.columns <= 0 || size.rows <= 0) return true;
  return size.columns >= kScreenColumns && size.rows >= kScreenRows;
}

LiveTerminal::LiveTerminal(Output output, Output notice)
    : notice_(std::move(notice)), encoder_(std::move(output)) {}

LiveTerminal::~LiveTerminal() { stopTimer(); }

long LiveTerminal::frames() const {
  std::lock_guard draw(drawMutex_);
  return encoder_.frames();
}

void LiveTerminal::startTimer() {
  {
    std::lock_guard lock(handoffMutex_);
    stopping_ = false;
    handoffReady_ = false;
  }
  timer_ = std::thread([this] { runTimer(); });
}

void LiveTerminal::stopTimer() {
  if (!timer_.joinable()) return;
  {
    std::lock_guard lock(handoffMutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  timer_.join();
}

void LiveTerminal::runTimer() {
  timerStarted();
  auto tick = std::chrono::steady_clock::now() + kFrameInterval;
  std::unique_lock lock(handoffMutex_);
  for (;;) {
    wake_.wait_until(lock, tick, [this] { return stopping_ || handoffReady_; });
    if (stopping_) return;
    if (handoffReady_) {
      handoffReady_ = false;
      Snapshot snapshot = handoff_;
      lock.unlock();
      present(snapshot);
      lock.lock();
      continue;
    }
    auto now = std::chrono::steady_clock::now();
    tick += kFrameInterval;
    // A host that stopped the process for a while gets no burst of frames to catch up.
    if (tick < now) tick = now + kFrameInterval;
    lock.unlock();
    frameDue();
    lock.lock();
  }
}

void LiveTerminal::frameDue() {
  if (resized_.exchange(false, std::memory_order_relaxed)) fitToTerminal();
  if (plain_.load(std::memory_order_relaxed)) return;
  std::unique_lock model(modelMutex_, std::try_to_lock);
  if (!model.owns_lock()) {
    snapshotWanted_.store(true, std::memory_order_relaxed);
    return;
  }
  if (screen_ == nullptr || !changedSinceSnapshot()) return;
  Snapshot snapshot;
  takeSnapshot(snapshot);
  model.unlock();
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
    std::string line(kPanelNeedsFullTerminal);
    line += '\n';
    notice_(line);
    return;
  }
  // A terminal that changed its size has moved or cut what it showed: every cell is drawn anew.
  encoder_.redrawWhole();
  plain_.store(false, std::memory_order_relaxed);
  redrawWanted_.store(true, std::memory_order_relaxed);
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
  if (snapshotWanted_.load(std::memory_order_relaxed) &&
      snapshotWanted_.exchange(false, std::memory_order_relaxed) && changedSinceSnapshot()) {
    {
      std::lock_guard lock(handoffMutex_);
      takeSnapshot(handoff_);
      handoffReady_ = true;
    }
    wake_.notify_one();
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
