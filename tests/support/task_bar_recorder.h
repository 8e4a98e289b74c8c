// The task bar as a test sees it: a terminal stand-in that notes every percentage written into
// row 16 and every new look of the bar, for the steps that drive the bar entry by entry or block by
// block.
#ifndef QUENDRIX_TESTS_SUPPORT_TASK_BAR_RECORDER_H_
#define QUENDRIX_TESTS_SUPPORT_TASK_BAR_RECORDER_H_

#include <ostream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/screen.h"

namespace qx::testing {

/// The task bar row as a test reads it: the percentage and the number of filled cells.
struct TaskBar {
  std::string percent;
  int cells = 0;
  bool operator==(const TaskBar&) const = default;
};

inline TaskBar taskBarOf(const Screen& screen) {
  TaskBar bar{screen.textAt(38, 16, 3), 0};
  for (int column = 42; column < 42 + 25; ++column) bar.cells += screen.charAt(column, 16) == 0xDB;
  return bar;
}

inline std::ostream& operator<<(std::ostream& out, const TaskBar& bar) {
  return out << "'" << bar.percent << "' " << bar.cells;
}

/// A terminal, which sees every change of the screen. It notes each percentage just written into
/// the task bar (the cursor then stands right after it, in column 41) and every new look of the
/// bar.
class TaskBarRecorder : public TerminalRenderer {
 public:
  TaskBarRecorder(std::vector<std::string>& percents, std::vector<TaskBar>& looks)
      : percents_(percents), looks_(looks) {}
  void draw(const Screen& screen, bool, bool) override {
    TaskBar bar = taskBarOf(screen);
    if (screen.cursorRow() == 16 && screen.cursorColumn() == 41) percents_.push_back(bar.percent);
    if (looks_.empty() || !(looks_.back() == bar)) looks_.push_back(bar);
  }
  void restore(const Screen&) override {}
  void bell() override {}

 private:
  std::vector<std::string>& percents_;
  std::vector<TaskBar>& looks_;
};

}  // namespace qx::testing

#endif  // QUENDRIX_TESTS_SUPPORT_TASK_BAR_RECORDER_H_
