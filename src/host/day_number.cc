// Day numbers and date texts of uploads. The board stores these numbers in every entry and
// compares them with today's, so the arithmetic, its leap-year rule and its 16-bit wrap are the
// board's own and must not be "corrected".
#include "host/day_number.h"

#include <algorithm>
#include <array>

#include "platform/clock.h"

namespace qx {

namespace {

constexpr int kFirstYear = 1985;

constexpr std::array<std::array<uint16_t, 13>, 2> kDaysBeforeMonth = {{
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
}};

void appendTwoDigits(std::string& text, int value) {
  text += static_cast<char>('0' + value / 10 % 10);
  text += static_cast<char>('0' + value % 10);
}

}  // namespace

uint16_t dayNumberOf(int year, int month, int day) {
  int leap = year % 4 == 0 ? 1 : 0;
  // Before 1985 the year is taken whole; only a clock set that far back gets here.
  unsigned years = static_cast<unsigned>(year >= kFirstYear ? year - kFirstYear : year);
  // The table has 13 values; a month outside 1..13 never comes from the clock.
  size_t monthIndex = static_cast<size_t>(std::clamp(month, 1, 13) - 1);
  unsigned sum = 365u * years + years / 4u - static_cast<unsigned>(leap) +
                 kDaysBeforeMonth[static_cast<size_t>(leap)][monthIndex] +
                 static_cast<unsigned>(day);
  return static_cast<uint16_t>(sum);
}

uint16_t todayDayNumber() {
  DateTime now = clockNow();
  return dayNumberOf(now.year, now.month, now.day);
}

bool clockBeforeDayOne() { return clockNow().year < kFirstYear; }

std::string shortDateText() {
  DateTime now = clockNow();
  std::string text;
  appendTwoDigits(text, now.month);
  text += '/';
  appendTwoDigits(text, now.day);
  text += '/';
  // The year without its century: 1993 gives 93, 2000 gives 00.
  appendTwoDigits(text, now.year % 100);
  return text;
}

}  // namespace qx
