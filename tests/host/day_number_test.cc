// Day numbers with the board's leap-year rule, and today's date as MM/DD/YY.
#include "host/day_number.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "support/fixed_clock.h"

namespace qx {
namespace {

TEST(DayNumber, ReferenceDates) {
  struct Case {
    int year, month, day;
    uint16_t number;
  };
  const Case cases[] = {
      {1985, 1, 1, 1},      {1985, 12, 31, 365},  {1986, 1, 1, 366},    {1987, 12, 31, 1095},
      {1988, 1, 1, 1095},   {1988, 2, 29, 1154},  {1988, 3, 1, 1155},   {1988, 12, 31, 1460},
      {1989, 1, 1, 1462},   {1993, 1, 1, 2923},   {1993, 6, 15, 3088},  {1999, 12, 31, 5478},
      {2000, 1, 1, 5478},
      // Years before 1985 are taken whole, and the sum wraps in 16 bits.
      {1984, 12, 31, 4125},
      // The last year that fits without wrapping.
      {2099, 12, 31, 42003},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.number, dayNumberOf(c.year, c.month, c.day))
        << c.year << "-" << c.month << "-" << c.day;
}

TEST(DayNumber, DateOfANumberGivesItBack) {
  for (unsigned number = 1; number <= 42003; ++number) {
    CalendarDate date = dateOfDayNumber(static_cast<uint16_t>(number));
    ASSERT_EQ(number, dayNumberOf(date.year, date.month, date.day)) << number;
  }
  // Where two dates share a number, the later; a number before day 1 is day 1.
  EXPECT_EQ("1988-01-01", isoDateText(1095));
  EXPECT_EQ("1989-01-01", isoDateText(1462));
  EXPECT_EQ("1985-01-01", isoDateText(0));
  EXPECT_EQ("2026-03-05", isoDateText(15039));
}

class Today : public ::testing::Test {
 protected:
  void setDate(int year, int month, int day) {
    DateTime moment;
    moment.year = year;
    moment.month = month;
    moment.day = day;
    clock_.set(moment);
  }

  testing::FixedClock clock_;
};

TEST_F(Today, DateTextAndDayNumber) {
  struct Case {
    int year, month, day;
    const char* text;
  };
  const Case cases[] = {
      {2000, 3, 5, "03/05/00"},
      {1993, 11, 15, "11/15/93"},
      {1993, 6, 15, "06/15/93"},
      {2026, 12, 31, "12/31/26"},
  };
  for (const Case& c : cases) {
    setDate(c.year, c.month, c.day);
    EXPECT_EQ(c.text, shortDateText(clock_));
    EXPECT_EQ(dayNumberOf(c.year, c.month, c.day), todayDayNumber(clock_)) << c.text;
  }
}

}  // namespace
}  // namespace qx
