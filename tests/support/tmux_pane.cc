// tmux driven through its command line, one command at a time.
#include "support/tmux_pane.h"

#include "board/board_writer.h"
#include "support/board_fixture.h"
#include "support/whole_run.h"

namespace qx::testing {

// Each method builds one tmux command, runs it through the shell and reads what it printed; the
// object keeps just its directory and whether the start succeeded. The constructor writes the
// configuration and creates the session `run`, which the later commands name as their target.
// Captured text flows from rows() through screen() to waitForText(), while textAt() compares rows
// by code point through decodeUtf8().
TmuxPane::TmuxPane(const std::filesystem::path& dir, const std::string& command, int columns,
                   int rows)
    : dir_(dir) {
  board::writeFile((dir_ / "tmux.conf").string(), "set -g status off\n");
  std::string output = tmux("new-session -d -s run -x " + std::to_string(columns) + " -y " +
                            std::to_string(rows) + " " + shellQuote(command) + " && echo started");
  // The echo stands behind `&&`, so its word appears only if new-session succeeded.
  started_ = output.find("started") != std::string::npos;
}

TmuxPane::~TmuxPane() { tmux("kill-server"); }

// The same socket path in every call makes all commands reach this test's own server and no other
// tmux on the host.
std::string TmuxPane::tmux(const std::string& arguments) const {
  return shellOutput("tmux -u -f " + shellQuote((dir_ / "tmux.conf").string()) + " -S " +
                     shellQuote((dir_ / "tmux.socket").string()) + " " + arguments);
}

std::vector<std::string> TmuxPane::rows(bool escapes) const {
  return linesOf(tmux(std::string("capture-pane -p ") + (escapes ? "-e " : "") + "-t run"));
}

std::string TmuxPane::screen(bool escapes) const {
  std::string text;
  for (const std::string& row : rows(escapes)) text += row + "\n";
  return text;
}

// The text must lie within one row: screen() puts a newline after each, so words wrapped onto the
// next row are not found.
bool TmuxPane::waitForText(const std::string& text) const {
  return waitUntil([&] { return screen().find(text) != std::string::npos; },
                   std::chrono::seconds(30));
}

void TmuxPane::resize(int columns, int rows) const {
  tmux("resize-window -t run -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

void TmuxPane::sendKeys(const std::string& keys) const { tmux("send-keys -t run " + keys); }

std::string TmuxPane::display(const std::string& format) const {
  std::string text = tmux("display -p -t run " + shellQuote(format));
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

bool TmuxPane::cursorShown() const { return display("#{cursor_flag}") == "1"; }

// The lead byte gives the number of continuation bytes, each adding six bits: C3 A9 gives 3, then
// (3 << 6) | 0x29 = E9. A sequence cut off at the end yields what was read so far.
std::u32string decodeUtf8(const std::string& text) {
  std::u32string decoded;
  for (size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    char32_t c = extra == 0 ? byte : byte & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < text.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    decoded.push_back(c);
    i += static_cast<size_t>(extra) + 1;
  }
  return decoded;
}

::testing::AssertionResult textAt(const std::vector<std::string>& screen, int column, int row,
                                  const std::string& expected) {
  if (row < 1 || static_cast<size_t>(row) > screen.size())
    return ::testing::AssertionFailure() << "row " << row << " is not on the screen";
  const std::string& line = screen[static_cast<size_t>(row - 1)];
  std::u32string decoded = decodeUtf8(line);
  std::u32string wanted = decodeUtf8(expected);
  size_t from = static_cast<size_t>(column - 1);
  // The size is compared first because substr() throws when the start lies past the end of the
  // row.
  if (decoded.size() >= from && decoded.substr(from, wanted.size()) == wanted)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << column << ", " << row << ") is not \"" << expected
                                       << "\" in row: " << line;
}

}  // namespace qx::testing
