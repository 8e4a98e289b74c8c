// A program on a real terminal: a tmux server of the test's own (its socket in the test's
// directory), one pane of a chosen size in which a shell runs a command, and what the pane shows,
// read column by column.
#ifndef QUENDRIX_TESTS_SUPPORT_TMUX_PANE_H_
#define QUENDRIX_TESTS_SUPPORT_TMUX_PANE_H_

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace qx::testing {

class TmuxPane {
 public:
  /// Starts `command` under the shell in a pane of `columns` x `rows` without a status line.
  TmuxPane(const std::filesystem::path& dir, const std::string& command, int columns, int rows);
  /// Kills the server with everything in it, however the test ends.
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  bool started() const { return started_; }
  /// The pane's rows; with `escapes`, with the colour and blink codes tmux keeps for them.
  std::vector<std::string> rows(bool escapes = false) const;
  /// The rows as one text, a line each: for searching and for failure messages.
  std::string screen(bool escapes = false) const;
  /// Waits up to 30 seconds until a row shows `text`; whether it came.
  bool waitForText(const std::string& text) const;
  /// Gives the pane a new size, as an operator dragging the window's corner does.
  void resize(int columns, int rows) const;
  /// Types `keys` as tmux names them (`C-c` for Ctrl-C).
  void sendKeys(const std::string& keys) const;
  /// The pane's state in tmux's format words (`#{cursor_x}`), without the closing newline.
  std::string display(const std::string& format) const;
  bool cursorShown() const;

 private:
  std::string tmux(const std::string& arguments) const;
  std::filesystem::path dir_;
  bool started_ = false;
};

/// Asks `done` until it holds or `limit` has passed; whether it held. tmux takes what a program
/// writes in its own time, so a reading is only certain once it is waited for.
template <typename Condition>
bool waitUntil(Condition done, std::chrono::milliseconds limit) {
  for (auto deadline = std::chrono::steady_clock::now() + limit;
       std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(std::chrono::milliseconds(10)))
    if (done()) return true;
  return false;
}

/// A row of the screen as characters (code points), so that columns can be counted.
std::u32string decodeUtf8(const std::string& text);

/// Whether `expected` stands at (column, row) of a captured screen, counted from 1.
::testing::AssertionResult textAt(const std::vector<std::string>& screen, int column, int row,
                                  const std::string& expected);

}  // namespace qx::testing

#endif  // QUENDRIX_TESTS_SUPPORT_TMUX_PANE_H_
