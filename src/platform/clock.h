// The system date and time of day, read through the C library's local time so that an ordinary
// clock override steers a whole run; unit tests set a fixed moment instead.
#ifndef QUENDRIX_PLATFORM_CLOCK_H_
#define QUENDRIX_PLATFORM_CLOCK_H_

namespace qx {

struct DateTime {
  int year = 1985;
  int month = 1;      ///< 1 to 12
  int day = 1;        ///< 1 to 31
  int dayOfWeek = 2;  ///< 0 = Sunday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

/// The current local date and time, or the moment set by setClockForTesting.
DateTime clockNow();

/// Fixes the clock at `moment` (its dayOfWeek as given); nullptr returns to the real clock.
void setClockForTesting(const DateTime* moment);

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_CLOCK_H_
