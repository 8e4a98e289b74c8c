// The clock from the C library's local time: an override of the process's clock (faketime)
// reaches every date the system prints, and unit tests fix a moment without touching the host.
#include "platform/clock.h"

#include <ctime>
#include <optional>

namespace qx {

namespace {

std::optional<DateTime>& fixedMoment() {
  static std::optional<DateTime> moment;
  return moment;
}

}  // namespace

DateTime clockNow() {
  if (fixedMoment()) return *fixedMoment();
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
  DateTime moment = converted;
  moment.hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
  return moment;
}

void setClockForTesting(const DateTime* moment) {
  if (moment)
    fixedMoment() = *moment;
  else
    fixedMoment().reset();
}

}  // namespace qx
