// A clock that stands at one moment for as long as a test needs it, handed to the units that read
// the date as they work.
#ifndef QUENDRIX_TESTS_SUPPORT_FIXED_CLOCK_H_
#define QUENDRIX_TESTS_SUPPORT_FIXED_CLOCK_H_

#include "platform/clock.h"

namespace qx::testing {

class FixedClock : public Clock {
 public:
  explicit FixedClock(const DateTime& moment = DateTime{}) : moment_(moment) {}

  DateTime now() override { return moment_; }
  /// The clock stands at `moment` (its dayOfWeek as given) from now on.
  void set(const DateTime& moment) { moment_ = moment; }

 private:
  DateTime moment_;
};

}  // namespace qx::testing

#endif  // QUENDRIX_TESTS_SUPPORT_FIXED_CLOCK_H_
