// Numbers with thousands separators, two-digit times and the date in words, for the lists and the
// panel.
#include "list/text_helpers.h"

#include <array>
#include <cstring>
#include <string_view>


namespace qx {

namespace {

constexpr std::array<std::string_view, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

}  // namespace

void groupThousandsBefore(uint64_t value, char* end) {
  // Filled from the right, a comma and three digits at a time from a table.
  for (; value >= 1000; value /= 1000) {
    end -= 4;
    std::memcpy(end, kDigitGroups[value % 1000].data(), 4);
  }
  // The leading group without its comma and without the zeros before its first digit.
  const char* group = kDigitGroups[value].data();
  if (value >= 100) end[-3] = group[1];
  if (value >= 10) end[-2] = group[2];
  end[-1] = group[3];
}

std::string groupThousands(uint64_t value) {
  std::string text(groupedLength(value), ' ');
  groupThousandsBefore(value, text.data() + text.size());
  return text;
}

std::string twoDigits(int value) {
  std::string text = std::to_string(value);
  if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
  return text;
}

std::string longDate(const DateTime& moment) {
  std::string text(kDayNames.at(static_cast<size_t>(moment.dayOfWeek)));
  text += ' ';
  text += kMonthNames.at(static_cast<size_t>(moment.month - 1));
  text += ' ' + std::to_string(moment.day) + ", " + std::to_string(moment.year);
  return text;
}

}  // namespace qx
