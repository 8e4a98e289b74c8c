// ANSI frames of the screen model. A frame is built in memory and sent in one piece; the cursor is
// hidden while cells are drawn so that it does not flicker across the panel.
#include "platform/ansi_terminal.h"

#include <algorithm>
#include <utility>

#include "platform/console.h"

namespace qx {

namespace {

constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kResetAttributes = "\x1b[0m";
/// Attributes reset first, so that the cleared terminal takes its own colours.
constexpr std::string_view kClearTerminal = "\x1b[0m\x1b[2J\x1b[H";
constexpr uint8_t kClearedAttribute = 0x07;
/// The line-drawing set in and out of G0; every frame ends with ASCII in G0 again, so that
/// whatever else reaches the terminal (a plain line, the shell after the run) is text.
constexpr std::string_view kLineDrawingSet = "\x1b(0";
constexpr std::string_view kAsciiSet = "\x1b(B";

/// ANSI colour numbers in the order of the PC's colours: black, blue, green, cyan, red, magenta,
/// brown, light grey.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void appendCursorTo(std::string& out, int row, int column) {
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(column);
  out += 'H';
}

bool showsSomething(uint8_t character, uint8_t attribute) {
  bool blank = character == ' ' || character == 0x00 || character == 0xFF;
  return !blank || (attribute & 0x70) != 0;
}

/// Whether every cell is a blank in light grey on black, as the system's clear leaves the screen.
bool isClearedScreen(const std::array<uint8_t, kScreenBytes>& cells) {
  for (size_t i = 0; i < cells.size(); i += 2)
    if (cells[i] != ' ' || cells[i + 1] != kClearedAttribute) return false;
  return true;
}

}  // namespace

std::string attributeSequence(uint8_t attribute) {
  int foreground = attribute & 0x0F;
  int background = (attribute >> 4) & 0x07;
  std::string sequence = "\x1b[0;";
  sequence += std::to_string((foreground >= 8 ? 90 : 30) + kAnsiColour[foreground & 0x07]);
  sequence += ';';
  sequence += std::to_string(40 + kAnsiColour[background]);
  if (attribute & 0x80) sequence += ";5";
  sequence += 'm';
  return sequence;
}

AnsiTerminal::AnsiTerminal(Output output, TerminalGlyphs glyphs, bool clearFirst)
    : output_(std::move(output)), glyphs_(glyphs) {
  if (clearFirst) output_(kClearTerminal);
}

void AnsiTerminal::appendGlyphTo(std::string& out, uint8_t character, bool& lineDrawing) const {
  if (glyphs_ == TerminalGlyphs::kUtf8) {
    out += cp437Glyph(character);
    return;
  }
  AsciiGlyph glyph = cp437AsciiGlyph(character);
  if (glyph.lineDrawing != lineDrawing) {
    out += glyph.lineDrawing ? kLineDrawingSet : kAsciiSet;
    lineDrawing = glyph.lineDrawing;
  }
  out += glyph.character;
}

void AnsiTerminal::drawFrame(const Screen& screen, bool cursorVisible) {
  std::string& out = pending_;
  out.clear();
  bool terminalCursorVisible = cursorShown_;
  const auto& cells = screen.cells();
  bool cellsChanged = !shownValid_ || cells != shown_;
  if (cellsChanged && isClearedScreen(cells)) {
    // Painting the blanks grey on black would leave a black block on a light terminal.
    out += kClearTerminal;
  } else if (cellsChanged) {
    int row = 0;  // where the terminal's cursor stands, 0 when not known
    int column = 0;
    bool attributeKnown = false;
    uint8_t attribute = 0;
    bool lineDrawing = false;
    for (int cell = 0; cell < kScreenColumns * kScreenRows; ++cell) {
      uint8_t character = cells[cell * 2];
      uint8_t cellAttribute = cells[cell * 2 + 1];
      if (shownValid_ && shown_[cell * 2] == character && shown_[cell * 2 + 1] == cellAttribute)
        continue;
      if (terminalCursorVisible) {
        out += kHideCursor;
        terminalCursorVisible = false;
      }
      int cellRow = cell / kScreenColumns + 1;
      int cellColumn = cell % kScreenColumns + 1;
      if (cellRow != row || cellColumn != column) appendCursorTo(out, cellRow, cellColumn);
      if (!attributeKnown || cellAttribute != attribute) {
        out += attributeSequence(cellAttribute);
        attribute = cellAttribute;
        attributeKnown = true;
      }
      appendGlyphTo(out, character, lineDrawing);
      // After the last column a terminal waits to wrap; the next cell is always positioned anew.
      row = cellColumn == kScreenColumns ? 0 : cellRow;
      column = cellColumn + 1;
    }
    if (lineDrawing) out += kAsciiSet;
  }
  shown_ = cells;
  shownValid_ = true;
  shownGeneration_ = screen.generation();

  if (!out.empty() || screen.cursorColumn() != cursorColumn_ || screen.cursorRow() != cursorRow_) {
    appendCursorTo(out, screen.cursorRow(), screen.cursorColumn());
    cursorColumn_ = screen.cursorColumn();
    cursorRow_ = screen.cursorRow();
  }
  if (cursorVisible != terminalCursorVisible) out += cursorVisible ? kShowCursor : kHideCursor;
  cursorShown_ = cursorVisible;
  if (out.empty()) return;
  ++frames_;
  restored_ = false;
  output_(out);
}

void AnsiTerminal::forgetShown() {
  shownValid_ = false;
  restored_ = false;
  // A clear leaves the cursor at home, shown or not as it was; both are sent anew with the frame.
  cursorColumn_ = 0;
  cursorRow_ = 0;
  cursorShown_ = true;
}

void AnsiTerminal::redrawWhole() {
  output_(kClearTerminal);
  forgetShown();
}

void AnsiTerminal::leave() {
  std::string out(kClearTerminal);
  out += kShowCursor;
  output_(out);
  forgetShown();
}

void AnsiTerminal::restore(const Screen& screen) {
  if (restored_ && shownValid_ && screen.generation() == shownGeneration_) return;
  drawFrame(screen, false);
  std::string out(kResetAttributes);
  out += kShowCursor;
  int row = rowBelowScreen(screen);
  if (row > kScreenRows) {
    appendCursorTo(out, kScreenRows, 1);
    out += "\r\n";
  } else {
    appendCursorTo(out, row, 1);
  }
  output_(out);
  cursorShown_ = true;
  // The terminal's cursor no longer stands where the model has it.
  cursorColumn_ = 0;
  cursorRow_ = 0;
  restored_ = true;
}

void AnsiTerminal::bell() { output_("\a"); }

int AnsiTerminal::rowBelowScreen(const Screen& screen) {
  int lastUsed = 0;
  for (int row = kScreenRows; row >= 1 && lastUsed == 0; --row)
    for (int column = 1; column <= kScreenColumns; ++column)
      if (showsSomething(screen.charAt(column, row), screen.attributeAt(column, row))) {
        lastUsed = row;
        break;
      }
  if (screen.cursorColumn() == 1 && screen.cursorRow() > lastUsed) return screen.cursorRow();
  return std::max(lastUsed, screen.cursorRow()) + 1;
}

}  // namespace qx
