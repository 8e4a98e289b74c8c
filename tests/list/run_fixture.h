// A run's state for the list writers' tests: a console without a terminal, a fixed clock, the
// lists created in a fresh working directory, and their text read back.
#ifndef QUENDRIX_TESTS_LIST_RUN_FIXTURE_H_
#define QUENDRIX_TESTS_LIST_RUN_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>

#include "board/board_writer.h"
#include "platform/platform.h"
#include "run/run_state.h"
#include "support/temp_dir.h"

namespace qx::testing {

class RunFixture : public ::testing::Test {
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

  RunFixture() : cwd_(dir_.path()), run_(console_) {
    console_.setPausesRecordedOnly(true);
    DateTime moment = testMoment();
    setClockForTesting(&moment);
  }
  ~RunFixture() override { setClockForTesting(nullptr); }

  /// Creates the complete list, and the new-files list when `withNewList` (makeNewList 'Y').
  void openLists(bool withNewList) {
    run_.completeList.create("FILES.lst");
    if (withNewList) {
      run_.options.makeNewList = 'Y';
      run_.newList.create("NEW.lst");
    }
  }
  void openRequestList(char format) {
    run_.options.requestFormat = format;
    run_.requestList.create("okfile.lst");
  }
  /// Closes the lists and gives their text.
  std::string completeText() {
    run_.completeList.close();
    return board::readText(dir_.file("FILES.lst"));
  }
  std::string newText() {
    run_.newList.close();
    return board::readText(dir_.file("NEW.lst"));
  }
  std::string requestText() {
    run_.requestList.close();
    return board::readText(dir_.file("okfile.lst"));
  }

  TempDir dir_;
  ScopedWorkingDir cwd_;
  Console console_;
  RunState run_;
};

}  // namespace qx::testing

#endif  // QUENDRIX_TESTS_LIST_RUN_FIXTURE_H_
