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
  tm local{};
  localtime_r(&now.tv_sec, &local);
  DateTime moment;
  moment.year = local.tm_year + 1900;
  moment.month = local.tm_mon + 1;
  moment.day = local.tm_mday;
  moment.dayOfWeek = local.tm_wday;
  moment.hour = local.tm_hour;
  moment.minute = local.tm_min;
  // A leap second shows as 59, as the system clock it stands for never counts to 60.
  moment.second = local.tm_sec > 59 ? 59 : local.tm_sec;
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
