// The clock from the C library's local time: an override of the process's clock (faketime)
// reaches every date the system prints.
#include "platform/clock.h"

#include <ctime>

namespace qx {

namespace {

class HostClock : public Clock {
 public:
  DateTime now() override {
    timespec moment{};
    clock_gettime(CLOCK_REALTIME, &moment);
    // The import asks for the date for every entry it makes; the conversion to local time is
    // made once a second.
    if (moment.tv_sec != convertedSecond_) {
      tm local{};
      localtime_r(&moment.tv_sec, &local);
      converted_.year = local.tm_year + 1900;
      converted_.month = local.tm_mon + 1;
      converted_.day = local.tm_mday;
      converted_.dayOfWeek = local.tm_wday;
      converted_.hour = local.tm_hour;
      converted_.minute = local.tm_min;
      // A leap second shows as 59, as the system clock it stands for never counts to 60.
      converted_.second = local.tm_sec > 59 ? 59 : local.tm_sec;
      convertedSecond_ = moment.tv_sec;
    }
    return converted_;
  }

 private:
  time_t convertedSecond_ = -1;
  DateTime converted_;
};

}  // namespace

Clock& hostClock() {
  static HostClock clock;
  return clock;
}

}  // namespace qx
