// The frame timer: a change shows without anything after it, frames show whole operations only,
// a million updates cost a few frames, and a resized terminal is redrawn or given up for plain
// lines. The terminal is a recorder whose bytes a small ANSI reader turns back into a screen.
#include "platform/live_terminal.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/console.h"
#include "support/screen_text.h"

namespace qx {
namespace {

using namespace std::chrono_literals;

/// What a terminal shows of the ASCII text, cursor moves and clears it was sent.
class TerminalImage {
 public:
  TerminalImage() { clear(); }
  void apply(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] != '\x1b') {
        put(bytes[i]);
        continue;
      }
      size_t end = bytes.find_first_of("HJmlh", i + 2);
      std::string parameters = bytes.substr(i + 2, end - i - 2);
      if (bytes[end] == 'H') {
        size_t semicolon = parameters.find(';');
        row_ = semicolon == std::string::npos ? 1 : std::stoi(parameters.substr(0, semicolon));
        column_ = semicolon == std::string::npos ? 1 : std::stoi(parameters.substr(semicolon + 1));
      } else if (bytes[end] == 'J') {
        clear();
      }
      i = end;
    }
  }
  char at(int column, int row) const { return rows_[row - 1][column - 1]; }
  std::string row(int row) const { return rows_[row - 1]; }

 private:
  void clear() { rows_.fill(std::string(kScreenColumns, ' ')); }
  void put(char c) {
    if (row_ >= 1 && row_ <= kScreenRows && column_ >= 1 && column_ <= kScreenColumns)
      rows_[row_ - 1][column_ - 1] = c;
    ++column_;
  }
  std::array<std::string, kScreenRows> rows_;
  int row_ = 1;
  int column_ = 1;
};

/// Everything sent to a terminal, one piece per write, from whichever thread sends it.
class Recorder {
 public:
  void add(std::string_view bytes) {
    {
      std::lock_guard lock(mutex_);
      pieces_.emplace_back(bytes);
    }
    changed_.notify_all();
  }
  std::vector<std::string> pieces() const {
    std::lock_guard lock(mutex_);
    return pieces_;
  }
  std::string all() const {
    std::string text;
    for (const std::string& piece : pieces()) text += piece;
    return text;
  }
  /// Waits up to ten seconds for what was sent to contain `text`.
  bool waitFor(const std::string& text) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 10s, [&] {
      std::string sent;
      for (const std::string& piece : pieces_) sent += piece;
      return sent.find(text) != std::string::npos;
    });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> pieces_;
};

/// A live terminal on recorders, of a size the test sets.
class RecordedTerminal : public LiveTerminal {
 public:
  RecordedTerminal(Recorder& output, Recorder& notices)
      : LiveTerminal([&output](std::string_view bytes) { output.add(bytes); },
                     [&notices](std::string_view bytes) { notices.add(bytes); }) {}
  ~RecordedTerminal() override { stopTimer(); }
  std::atomic<int> columns{80};
  std::atomic<int> rows{25};
  /// Frames sent so far.
  std::atomic<long> frames{0};

 protected:
  TerminalSize measure() const override { return {columns.load(), rows.load()}; }
  void shown(const Screen* screen) override {
    if (screen) ++frames;
  }
};

class LiveTerminalTest : public ::testing::Test {
 protected:
  LiveTerminalTest() {
    auto terminal = std::make_unique<RecordedTerminal>(output_, notices_);
    terminal_ = terminal.get();
    console_ = std::make_unique<Console>(std::move(terminal));
  }
  /// Waits up to ten seconds for `done`.
  template <typename Condition>
  static bool eventually(Condition done) {
    for (auto deadline = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(5ms))
      if (done()) return true;
    return done();
  }
  TerminalImage image() const {
    TerminalImage image;
    image.apply(output_.all());
    return image;
  }

  Recorder output_;
  Recorder notices_;
  RecordedTerminal* terminal_;
  std::unique_ptr<Console> console_;
};

TEST(PanelFits, OnlyATerminalOfAtLeast80By25HoldsThePanel) {
  const std::vector<std::pair<TerminalSize, bool>> cases = {
      {{80, 25}, true},  {{132, 50}, true}, {{80, 24}, false},
      {{79, 25}, false}, {{40, 12}, false},
      {{0, 0}, true},  // a terminal that cannot tell its size is given the panel
  };
  for (const auto& [size, fits] : cases)
    EXPECT_EQ(panelFits(size), fits) << size.columns << " x " << size.rows;
}

// A step that works silently for seconds after writing its text still shows it.
TEST_F(LiveTerminalTest, AChangeShowsThoughNothingFollowsIt) {
  console_->gotoXY(38, 15);
  console_->write("Updating .DIR Using FILES.BBS");
  EXPECT_TRUE(output_.waitFor("Updating .DIR Using FILES.BBS"));
  EXPECT_EQ(image().row(15).substr(37, 29), "Updating .DIR Using FILES.BBS");
}

// Two cells written in one operation, with work between them, always change together on the
// terminal, however the frame interval falls.
TEST_F(LiveTerminalTest, FramesShowWholeOperationsOnly) {
  auto deadline = std::chrono::steady_clock::now() + 10s;
  for (int update = 0; terminal_->frames < 40 && std::chrono::steady_clock::now() < deadline;
       ++update) {
    std::string digit(1, static_cast<char>('0' + update % 10));
    ScreenOperation operation(*console_);
    console_->gotoXY(38, 16);
    console_->write(digit);
    for (auto busy = std::chrono::steady_clock::now() + 200us; std::chrono::steady_clock::now() < busy;) {
    }
    console_->gotoXY(42, 16);
    console_->write(digit);
  }
  ASSERT_GE(terminal_->frames.load(), 40);
  TerminalImage image;
  for (const std::string& piece : output_.pieces()) {
    image.apply(piece);
    ASSERT_EQ(image.at(38, 16), image.at(42, 16)) << "a frame cut an operation: " << piece;
  }
}

TEST_F(LiveTerminalTest, AMillionUpdatesCostAFewFramesAndTheLastOneIsComplete) {
  auto start = std::chrono::steady_clock::now();
  console_->setForeground(10);
  for (int update = 1; update <= 1'000'000; ++update) {
    ScreenOperation operation(*console_);
    console_->gotoXY(38, 16);
    console_->write(std::to_string(update % 1000));
  }
  auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_LE(terminal_->frames.load(), elapsed / kFrameInterval + 2);
  console_->gotoXY(38, 16);
  console_->write("end");
  console_->flush();
  EXPECT_EQ(image().row(16).substr(37, 3), "end");
}

// Made too small, the terminal is cleared for plain lines: messages go to standard error, pauses
// are skipped. Made large enough again, it shows the whole screen anew.
TEST_F(LiveTerminalTest, ATooSmallTerminalGivesWayToPlainLinesUntilThePanelFitsAgain) {
  console_->hideCursor();
  console_->gotoXY(13, 2);
  console_->write("QUENDRIX Ver. 2.50");
  console_->flush();
  ASSERT_TRUE(console_->hasTerminal());

  terminal_->rows = 24;
  terminal_->noticeResize();
  ASSERT_TRUE(eventually([&] { return !console_->hasTerminal(); }));
  EXPECT_TRUE(output_.waitFor("\x1b[0m\x1b[2J\x1b[H\x1b[?25h"));
  EXPECT_EQ(notices_.all(), std::string(kPanelNeedsFullTerminal) + "\n");
  ::testing::internal::CaptureStderr();
  console_->message("MISSING DIR FILE !!!");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "MISSING DIR FILE !!!\n");
  console_->pause(3000);
  size_t sent = output_.pieces().size();
  console_->gotoXY(38, 15);
  console_->write("Text Files");
  console_->flush();
  EXPECT_EQ(output_.pieces().size(), sent) << "drawn on a terminal too small for it";

  terminal_->columns = 100;
  terminal_->rows = 30;
  terminal_->noticeResize();
  ASSERT_TRUE(eventually([&] { return console_->hasTerminal(); }));
  ASSERT_TRUE(output_.waitFor("Text Files"));
  TerminalImage shown = image();
  for (int row = 1; row <= kScreenRows; ++row)
    EXPECT_EQ(shown.row(row), testing::textAt(console_->screen(), 1, row, kScreenColumns)) << row;
  EXPECT_NE(output_.pieces().back().find("\x1b[?25l"), std::string::npos);
}

}  // namespace
}  // namespace qx
