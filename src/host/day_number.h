// Upload dates of .DIR entries: the day number counted from 1 January 1985 (with the board's own
// leap-year rule, on which stored numbers depend) and the MM/DD/YY date text.
#ifndef QUENDRIX_HOST_DAY_NUMBER_H_
#define QUENDRIX_HOST_DAY_NUMBER_H_

#include <cstdint>
#include <string>

namespace qx {

class Clock;

/// Day 1 is 1 January 1985. Every year divisible by 4 is a leap year, and every date of a leap
/// year gets a number one lower than a continuous count: 1 January 1988 is 1095, like the day
/// before it. Computed in 16 bits; a year before 1985 is not reduced (31 December 1984 gives 4125).
uint16_t dayNumberOf(int year, int month, int day);

/// A calendar date.
struct CalendarDate {
  int year = 1985;
  int month = 1;
  int day = 1;
};

/// The date that dayNumberOf gives `dayNumber` for; where two dates share a number (the last day
/// before a leap year and the first of it), the later. 0 gives day 1.
CalendarDate dateOfDayNumber(uint16_t dayNumber);

/// dateOfDayNumber as YYYY-MM-DD.
std::string isoDateText(uint16_t dayNumber);

/// dayNumberOf today's date, read from `clock` now.
uint16_t todayDayNumber(Clock& clock);

/// True when the clock stands before day 1: a host clock reset to 1970 gives day numbers that
/// wrap round to dates far in the future.
bool clockBeforeDayOne(Clock& clock);

/// Today's date as MM/DD/YY, read from `clock` now.
std::string shortDateText(Clock& clock);

}  // namespace qx

#endif  // QUENDRIX_HOST_DAY_NUMBER_H_
