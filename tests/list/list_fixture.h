// What the list writers' tests share: a fixed clock, the lists created in a fresh working
// directory and their text read back, and the panel operations an area drives, recorded.
#ifndef QUENDRIX_TESTS_LIST_LIST_FIXTURE_H_
#define QUENDRIX_TESTS_LIST_LIST_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board_writer.h"
#include "list/area_section.h"
#include "list/list_options.h"
#include "platform/clock.h"
#include "platform/text_writer.h"
#include "support/fixed_clock.h"
#include "support/temp_dir.h"

namespace qx::testing {

/// The panel operations of an area, as they were asked for.
class RecordedProgress : public AreaProgress {
 public:
  void showTaskProgress(double percent) override { percents.push_back(percent); }
  void showCorruptDirFile() override { ++corruptAlarms; }
  void showUnreachableDirectory(std::string_view directory) override {
    unreachable.emplace_back(directory);
  }

  std::vector<double> percents;
  int corruptAlarms = 0;
  std::vector<std::string> unreachable;
};

class ListFixture : public ::testing::Test {
 protected:
  /// Tuesday 2 November 1993, 09:05; its day number is 3228.
  static DateTime testMoment() {
    DateTime moment;
    moment.year = 1993;
    moment.month = 11;
    moment.day = 2;
    moment.dayOfWeek = 2;
    moment.hour = 9;
    moment.minute = 5;
    return moment;
  }
  static constexpr uint16_t kToday = 3228;

  ListFixture() : cwd_(dir_.path()), clock_(testMoment()) { completeList_.create("FILES.lst"); }

  /// The new-files list when `withNewList`, else none.
  TextWriter* newList(bool withNewList) {
    if (!withNewList) return nullptr;
    if (!newList_.isOpen()) newList_.create("NEW.lst");
    return &newList_;
  }
  /// Closes the lists and gives their text.
  std::string completeText() {
    completeList_.close();
    return board::readText(dir_.file("FILES.lst"));
  }
  std::string newText() {
    newList_.close();
    return board::readText(dir_.file("NEW.lst"));
  }

  TempDir dir_;
  ScopedWorkingDir cwd_;
  FixedClock clock_;
  ListOptions options_;
  TextWriter completeList_;
  TextWriter newList_;
};

}  // namespace qx::testing

#endif  // QUENDRIX_TESTS_LIST_LIST_FIXTURE_H_
