// The console: writes reach the screen model, the renderer is asked to draw at the right moments,
// and a run without a terminal skips its pauses and leaves its messages on standard error.
#include "platform/console.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/fake_terminal.h"
#include "support/screen_text.h"

namespace qx {
namespace {

/// Records what the console asks of its renderer.
class RecordingRenderer : public TerminalRenderer {
 public:
  // The list is held by reference and must outlive the console that owns this renderer. The tests
  // read it after the console is gone, so calls made by the destructor are recorded too.
  explicit RecordingRenderer(std::vector<std::string>& calls, bool sharesStandardError = false)
      : calls_(calls), sharesStandardError_(sharesStandardError) {}
  void draw(const Screen&, bool cursorVisible, bool now) override {
    // Both flags go into one entry: an immediate draw with the cursor off reads "draw now hidden",
    // an ordinary one with it on just "draw".
    calls_.push_back(std::string(now ? "draw now" : "draw") + (cursorVisible ? "" : " hidden"));
  }
  void restore(const Screen&) override { calls_.push_back("restore"); }
  void bell() override { calls_.push_back("bell"); }
  bool sharesStandardError() const override { return sharesStandardError_; }
  void wait(int milliseconds) override { calls_.push_back("wait " + std::to_string(milliseconds)); }

 private:
  std::vector<std::string>& calls_;
  bool sharesStandardError_;
};

TEST(Console, WritesGoIntoTheScreenModel) {
  Console console;
  console.gotoXY(38, 15);
  console.setBackground(1);
  // 140 is 0x8C: the blink bit 0x80 plus light red, 0x0C. With background 1 in bits 4 to 6 the
  // cell's attribute becomes 0x80 + 0x10 + 0x0C = 0x9C.
  console.setForeground(140);
  console.writeLine("MISSING DIR FILE !!!");
  EXPECT_EQ(testing::textAt(console.screen(), 38, 15, 20), "MISSING DIR FILE !!!");
  EXPECT_EQ(console.screen().attributeAt(38, 15), 0x9C);
  EXPECT_EQ(console.screen().cursorRow(), 16);
  EXPECT_EQ(console.screen().cursorColumn(), 1);
  console.write("ab");
  console.lineEnd();
  EXPECT_EQ(console.screen().cursorRow(), 17);
  console.clearScreen();
  EXPECT_EQ(console.screen().charAt(38, 15), ' ');
  EXPECT_FALSE(console.hasTerminal());
}

TEST(Console, WithoutATerminalPausesAreSkippedAndMessagesGoToStandardError) {
  auto terminal = std::make_unique<testing::FakeTerminal>();
  // Taken before the move, since the console owns the terminal afterwards. The reference is good
  // only while the console lives.
  testing::FakeTerminal& shown = *terminal;
  shown.draws = false;
  Console console(std::move(terminal));
  console.pause(3000);
  EXPECT_EQ(shown.waited, 0);
  console.bell();
  EXPECT_EQ(shown.bells, 0);

  ::testing::internal::CaptureStderr();
  // Control bytes (an escape sequence, a bell) never reach the log; code page 437 letters are
  // shown as their glyphs.
  console.message("Status.Dat Path \x1b[31m\a Is Incorrect \xB0\x82 ");
  // The escape and bell bytes each become one "?", while the printable "[31m" stays. The trailing
  // blank is kept and a line end is added.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Status.Dat Path ?[31m? Is Incorrect ░é \n");
}

TEST(Console, PausesWaitOnTheTerminal) {
  auto terminal = std::make_unique<testing::FakeTerminal>();
  testing::FakeTerminal& shown = *terminal;
  Console console(std::move(terminal));
  console.pause(3000);
  console.pause(200);
  console.pause(0);
  // 3000 + 200 + 0: a pause of zero adds nothing, and nothing really sleeps here.
  EXPECT_EQ(shown.waited, 3200);
}

TEST(Console, DrawsAtOnceBeforeAPauseAndRestoresOnce) {
  std::vector<std::string> calls;
  {
    Console console(std::make_unique<RecordingRenderer>(calls));
    EXPECT_TRUE(console.hasTerminal());
    console.hideCursor();
    console.write("x");
    console.bell();
    console.pause(1000);
    // The destructor runs at the closing brace, before the list is compared, so a second restore
    // would show up as an extra entry.
    console.restoreTerminal();
  }
  // The immediate draw has to come before the wait, or the last text written might not be visible
  // during the pause.
  EXPECT_EQ(calls, (std::vector<std::string>{"draw hidden", "draw hidden", "bell",
                                             "draw now hidden", "wait 1000", "restore"}));

  // A console ended without restoring restores as it goes.
  calls.clear();
  {
    Console console(std::make_unique<RecordingRenderer>(calls));
    console.write("x");
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"draw", "restore"}));
}

TEST(Console, MessagesAreRepeatedOnStandardErrorUnlessItIsTheTerminal) {
  std::vector<std::string> calls;
  // When standard error is the terminal itself, a repeated message would be written over the
  // panel, so nothing is expected there.
  for (bool shares : {false, true}) {
    Console console(std::make_unique<RecordingRenderer>(calls, shares));
    ::testing::internal::CaptureStderr();
    console.message("I/O Error 2 (File not found) opening FBOARDS.DAT");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              shares ? "" : "I/O Error 2 (File not found) opening FBOARDS.DAT\n");
  }
}

}  // namespace
}  // namespace qx
