// The system date and time of day, read through the C library's local time so that an ordinary
// clock override (faketime) steers a whole run. The run reads it; a unit that looks at the date
// again while it works takes a Clock from its caller, so that its tests hand in one of their own.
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
};

/// Where a unit reads the date and time at the moment it needs them.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime now() = 0;
};

/// The host's local date and time: the clock a run hands down.
Clock& hostClock();

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_CLOCK_H_
