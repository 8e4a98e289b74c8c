// The clock held at one moment for as long as a test needs it, through the platform's clock
// source; the host's clock again once it goes.
#ifndef QUENDRIX_TESTS_SUPPORT_FIXED_CLOCK_H_
#define QUENDRIX_TESTS_SUPPORT_FIXED_CLOCK_H_

#include "platform/clock.h"

namespace qx::testing {

class FixedClock : public ClockSource {
 public:
  explicit FixedClock(const DateTime& moment = DateTime{}) : moment_(moment) {
    useClockSource(this);
  }
  ~FixedClock() override { useClockSource(nullptr); }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;

  DateTime now() override { return moment_; }
  /// The clock stands at `moment` (its dayOfWeek as given) from now on.
  void set(const DateTime& moment) { moment_ = moment; }

 private:
  DateTime moment_;
};

}  // namespace qx::testing

#endif  // QUENDRIX_TESTS_SUPPORT_FIXED_CLOCK_H_
