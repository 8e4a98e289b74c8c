// The clock from the C library's local time: an override of the process's clock (faketime)
// reaches every date the system prints; a clock source of the caller's own stands in for it.
#include "platform/clock.h"

#include <ctime>

namespace qx {

namespace {

ClockSource* source = nullptr;

}  // namespace

DateTime clockNow() {
  if (source) return source->now();
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // The date is asked for before every record of a listing; the conversion to local time is
  // made once a second.
  static time_t convertedSecond = -1;
  static DateTime converted;
  if (now.tv_sec != convertedSecond) {
    tm local{};
    localtime_r(&now.tv_sec, &local);
    converted.year = local.tm_year + 1900;
    converted.month = local.tm_mon + 1;
    converted.day = local.tm_mday;
    converted.dayOfWeek = local.tm_wday;
    converted.hour = local.tm_hour;
    converted.minute = local.tm_min;
    // A leap second shows as 59, as the system clock it stands for never counts to 60.
    converted.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    convertedSecond = now.tv_sec;
  }
  return converted;
}

void useClockSource(ClockSource* clock) { source = clock; }

}  // namespace qx
