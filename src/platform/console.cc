// The console of a run: every write goes into the screen model, which the renderer mirrors on the
// terminal at its own pace. Without a terminal the run is a scheduled one: nothing is drawn, the
// pauses meant for an operator's eyes are skipped and messages go to standard error instead.
#include "platform/console.h"

#include <cstdio>
#include <string>

#include "platform/stop_signal.h"

namespace qx {

Console::Console(std::unique_ptr<TerminalRenderer> renderer) : renderer_(std::move(renderer)) {}

Console::~Console() {
  if (renderer_ && !restored_) restoreTerminal();
}

std::unique_ptr<Console> Console::forProcess() {
  return std::make_unique<Console>(openTerminalRenderer());
}

bool Console::hasTerminal() const { return renderer_ && renderer_->drawing(); }

void Console::beginOperation() {
  if (operationDepth_++ == 0 && renderer_) renderer_->operationStarted();
}

void Console::endOperation() {
  if (--operationDepth_ == 0 && renderer_) renderer_->operationEnded(screen_, cursorVisible_);
}

void Console::changed() {
  restored_ = false;
  if (renderer_) renderer_->draw(screen_, cursorVisible_, false);
}

void Console::gotoXY(int column, int row) {
  ScreenOperation operation(*this);
  screen_.gotoXY(column, row);
  changed();
}

// The attribute is part of the model that the terminal's frames copy.
void Console::setForeground(int colour) {
  ScreenOperation operation(*this);
  screen_.setForeground(colour);
}

void Console::setBackground(int colour) {
  ScreenOperation operation(*this);
  screen_.setBackground(colour);
}

void Console::write(std::string_view text) {
  ScreenOperation operation(*this);
  screen_.write(text);
  changed();
}

void Console::writeLine(std::string_view text) {
  ScreenOperation operation(*this);
  screen_.writeLine(text);
  changed();
}

void Console::lineEnd() {
  ScreenOperation operation(*this);
  screen_.lineEnd();
  changed();
}

void Console::clearScreen() {
  ScreenOperation operation(*this);
  screen_.clear();
  changed();
}

void Console::showImage(const uint8_t* image) {
  ScreenOperation operation(*this);
  screen_.showImage(image);
  changed();
}

void Console::hideCursor() {
  ScreenOperation operation(*this);
  cursorVisible_ = false;
  changed();
}

void Console::restoreCursor() {
  ScreenOperation operation(*this);
  cursorVisible_ = true;
  changed();
}

void Console::bell() {
  if (hasTerminal()) renderer_->bell();
}

void Console::pause(int milliseconds) {
  flush();
  if (milliseconds <= 0) return;
  if (!hasTerminal()) return;
  // The screen was just drawn whole; the terminal may redraw it while the run waits (a resize).
  bool inOperation = operationDepth_ > 0;
  if (inOperation) renderer_->operationEnded(screen_, cursorVisible_);
  try {
    renderer_->wait(milliseconds);
  } catch (...) {
    if (inOperation) renderer_->operationStarted();
    throw;
  }
  if (inOperation) renderer_->operationStarted();
}

void TerminalRenderer::wait(int milliseconds) { sleepUnlessStopped(milliseconds); }

bool Console::sharesStandardError() const {
  return hasTerminal() && renderer_->sharesStandardError();
}

namespace {

/// A line for standard error: no escape codes, control bytes as '?', the rest as UTF-8 glyphs.
void writePlainLine(std::string_view line) {
  std::string plain;
  for (char c : line) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F)
      plain += '?';
    else if (byte < 0x80)
      plain += c;
    else
      plain += cp437Glyph(byte);
  }
  plain += '\n';
  std::fwrite(plain.data(), 1, plain.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

void Console::message(std::string_view line) {
  if (!sharesStandardError()) writePlainLine(line);
}

void Console::messageAfterScreen(std::string_view line) {
  if (sharesStandardError())
    linesAfterScreen_.emplace_back(line);
  else
    writePlainLine(line);
}

void Console::flush() {
  ScreenOperation operation(*this);
  if (renderer_) renderer_->draw(screen_, cursorVisible_, true);
}

void Console::restoreTerminal() {
  if (renderer_) renderer_->restore(screen_);
  restored_ = true;
  for (const std::string& line : linesAfterScreen_) writePlainLine(line);
  linesAfterScreen_.clear();
}

}  // namespace qx
