// The host's clock: the C library's local time.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace qx {
namespace {

TEST(Clock, FollowsTheLocalTimeOfTheCLibrary) {
  // Read again when the second changed on the way: a skip would let a broken clock pass. The
  // seconds are taken from the precise real-time clock, as the layer takes them: std::time may
  // lag it by a tick, so a read just after a second began would compare with the one before.
  std::time_t before;
  DateTime now;
  auto seconds = [] {
    std::timespec moment{};
    std::timespec_get(&moment, TIME_UTC);
    return moment.tv_sec;
  };
  for (std::time_t after = -1; before != after;) {
    before = seconds();
    now = hostClock().now();
    after = seconds();
  }
  std::tm local = *std::localtime(&before);
  EXPECT_EQ(now.year, local.tm_year + 1900);
  EXPECT_EQ(now.month, local.tm_mon + 1);
  EXPECT_EQ(now.day, local.tm_mday);
  EXPECT_EQ(now.dayOfWeek, local.tm_wday);
  EXPECT_EQ(now.hour, local.tm_hour);
  EXPECT_EQ(now.minute, local.tm_min);
  EXPECT_EQ(now.second, local.tm_sec);
}

}  // namespace
}  // namespace qx
