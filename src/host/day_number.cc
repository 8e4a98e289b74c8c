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

/// dayNumberOf before its 16-bit wrap.
unsigned dayCount(int year, int month, int day) {
  int leap = year % 4 == 0 ? 1 : 0;
  // Before 1985 the year is taken whole; only a clock set that far back gets here.
  unsigned years = static_cast<unsigned>(year >= kFirstYear ? year - kFirstYear : year);
  // The table has 13 values; a month outside 1..13 never comes from the clock.
  size_t monthIndex = static_cast<size_t>(std::clamp(month, 1, 13) - 1);
  return 365u * years + years / 4u - static_cast<unsigned>(leap) +
         kDaysBeforeMonth[static_cast<size_t>(leap)][monthIndex] + static_cast<unsigned>(day);
}

}  // namespace

uint16_t dayNumberOf(int year, int month, int day) {
  return static_cast<uint16_t>(dayCount(year, month, day));
}

CalendarDate dateOfDayNumber(uint16_t dayNumber) {
  unsigned number = std::max<unsigned>(dayNumber, 1);
  CalendarDate date;
  date.year = kFirstYear + static_cast<int>(number / 366);
  while (dayCount(date.year + 1, 1, 1) <= number) ++date.year;
  while (date.month < 12 && dayCount(date.year, date.month + 1, 1) <= number) ++date.month;
  date.day = static_cast<int>(number - dayCount(date.year, date.month, 1)) + 1;
  return date;
}

std::string isoDateText(uint16_t dayNumber) {
  CalendarDate date = dateOfDayNumber(dayNumber);
  std::string text;
  appendTwoDigits(text, date.year / 100);
  appendTwoDigits(text, date.year);
  text += '-';
  appendTwoDigits(text, date.month);
  text += '-';
  appendTwoDigits(text, date.day);
  return text;
}

uint16_t todayDayNumber(Clock& clock) {
  DateTime now = clock.now();
  return dayNumberOf(now.year, now.month, now.day);
}

bool clockBeforeDayOne(Clock& clock) { return clock.now().year < kFirstYear; }

std::string shortDateText(Clock& clock) {
  DateTime now = clock.now();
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
