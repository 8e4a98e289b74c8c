// Thousands separators, two-digit times and the date in words.
#include "list/text_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"

namespace qx {
namespace {

// The grouped form of a number is checked first against literal texts, and then serves as the
// reference for the fixed-width form: putGroupedInRoom must give the text of groupThousands with
// blanks in front. The later tests check two-digit padding and the date in words, for which a
// small helper fills the date fields of a DateTime. The tests share no state and can run in any
// order.
TEST(GroupThousands, PutsCommasBetweenGroupsOfThree) {
  struct Case {
    uint64_t value;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},
      {7, "7"},
      {9, "9"},
      {10, "10"},
      {99, "99"},
      {100, "100"},
      {999, "999"},
      {1000, "1,000"},
      {12345, "12,345"},
      {100000, "100,000"},
      {1000000, "1,000,000"},
      {1234567, "1,234,567"},
      {8388480, "8,388,480"},
      {100000000, "100,000,000"},
      {999999999, "999,999,999"},
      {1000000000, "1,000,000,000"},
      {2147483647, "2,147,483,647"},
      // Totals of a large board run past 32 bits.
      {2147483648ULL, "2,147,483,648"},
      {4294967295ULL, "4,294,967,295"},
      {4294967296ULL, "4,294,967,296"},
      {123456789012ULL, "123,456,789,012"},
      {9999999999999999999ULL, "9,999,999,999,999,999,999"},
      {10000000000000000000ULL, "10,000,000,000,000,000,000"},
      {18446744073709551615ULL, "18,446,744,073,709,551,615"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text, groupThousands(c.value)) << c.value;
    // The size column's form: the same text right-aligned in eleven characters.
    if (c.value >= 1000000000) continue;
    // The '?' filler is in no expected text, so a position that putGroupedInRoom leaves unwritten
    // shows up in the comparison.
    std::string column(11, '?');
    putGroupedInRoom<11>(static_cast<uint32_t>(c.value), column.data());
    std::string text(c.text);
    // The subtraction cannot wrap: the longest text that gets here is 999,999,999 with eleven
    // characters. For 12,345 it gives five blanks before six characters.
    EXPECT_EQ(column, std::string(11 - text.size(), ' ') + text) << c.value;
  }
}

// The size column's widths, for a number of every length and at each end of it.
TEST(GroupThousands, TheSizeColumnIsTheTextRightAligned) {
  std::vector<uint32_t> values = {0, 1, 9, 10, 99, 100, 999};
  // The loop ends because the step after 100000000 gives 1000000000, which still fits 32 bits.
  for (uint32_t power = 1000; power <= 100000000; power *= 10)
    for (uint32_t value : {power - 1, power, power + 1, power * 5 + 7}) values.push_back(value);
  // The largest value the loop adds is 500000007, so the last number that fits eleven characters
  // is added by hand.
  values.push_back(999999999);
  // A text too long for the width comes back uncut, so its size tells the loop below whether the
  // number fits: 10,000,000 has ten characters and is skipped for nine.
  auto aligned = [](uint32_t value, size_t width) {
    std::string text = groupThousands(value);
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
  };
  for (uint32_t value : values) {
    std::string nine(9, '?'), ten(10, '?'), eleven(11, '?');
    if (aligned(value, 9).size() == 9) {
      putGroupedInRoom<9>(value, nine.data());
      EXPECT_EQ(nine, aligned(value, 9)) << value;
    }
    if (aligned(value, 10).size() == 10) {
      putGroupedInRoom<10>(value, ten.data());
      EXPECT_EQ(ten, aligned(value, 10)) << value;
    }
    putGroupedInRoom<11>(value, eleven.data());
    EXPECT_EQ(eleven, aligned(value, 11)) << value;
  }
}

TEST(TwoDigits, PadsWithALeadingZero) {
  EXPECT_EQ("00", twoDigits(0));
  EXPECT_EQ("09", twoDigits(9));
  EXPECT_EQ("10", twoDigits(10));
  EXPECT_EQ("99", twoDigits(99));
}

std::string dateAt(int year, int month, int day, int dayOfWeek) {
  DateTime moment;
  moment.year = year;
  moment.month = month;
  moment.day = day;
  moment.dayOfWeek = dayOfWeek;
  return longDate(moment);
}

TEST(LongDate, WeekdayMonthDayAndYear) {
  EXPECT_EQ("Monday January 4, 1993", dateAt(1993, 1, 4, 1));
  EXPECT_EQ("Wednesday September 30, 2026", dateAt(2026, 9, 30, 3));
}

TEST(LongDate, NamesEveryMonthAndWeekday) {
  const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                          "July",    "August",   "September", "October", "November", "December"};
  for (int month = 1; month <= 12; ++month) {
    // Months count from 1 and the array from 0. Day of week 0 stays the same throughout, so the
    // expected text begins with Sunday.
    EXPECT_EQ(std::string("Sunday ") + months[month - 1] + " 1, 2000", dateAt(2000, month, 1, 0));
  }
  const char* days[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                        "Thursday", "Friday", "Saturday"};
  // The weekday is the one given, not worked out from the date.
  for (int dayOfWeek = 0; dayOfWeek < 7; ++dayOfWeek)
    EXPECT_EQ(std::string(days[dayOfWeek]) + " May 17, 1994", dateAt(1994, 5, 17, dayOfWeek));
}

}  // namespace
}  // namespace qx
