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
};

/// Where the date and time come from when not from the host: a clock of the caller's own, such as
/// one that stands at a fixed moment.
class ClockSource {
 public:
  virtual ~ClockSource() = default;
  virtual DateTime now() = 0;
};

/// The current local date and time, from the clock source in use when there is one.
DateTime clockNow();

/// Makes clockNow() ask `source` (which must outlive its use); nullptr returns to the host's clock.
void useClockSource(ClockSource* source);

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_CLOCK_H_
