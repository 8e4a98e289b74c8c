// Numbers with thousands separators, two-digit times and the date in words, for the lists and the
// panel.
#include "list/text_helpers.h"

#include <array>
#include <bit>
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

size_t groupedLength(uint64_t value) {
  // The number of digits from the number of bits, corrected by one comparison: 1233 / 4096 is
  // just above log10(2).
  static constexpr auto kPowersOfTen = [] {
    std::array<uint64_t, 20> powers{};
    powers[0] = 1;
    for (size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
    return powers;
  }();
  uint64_t odd = value | 1;  // the same digits, and a bit width for 0
  auto estimate = static_cast<size_t>((std::bit_width(odd) * 1233) >> 12);
  size_t digits = estimate + (odd >= kPowersOfTen[estimate] ? 1 : 0);
  return digits + (digits - 1) / 3;
}

void groupThousandsBefore(uint64_t value, char* end) {
  // Filled from the right, a comma and three digits at a time from a table.
  static constexpr auto kGroups = [] {
    std::array<std::array<char, 4>, 1000> groups{};
    for (int i = 0; i < 1000; ++i)
      groups[i] = {',', static_cast<char>('0' + i / 100), static_cast<char>('0' + i / 10 % 10),
                   static_cast<char>('0' + i % 10)};
    return groups;
  }();
  for (; value >= 1000; value /= 1000) {
    end -= 4;
    std::memcpy(end, kGroups[value % 1000].data(), 4);
  }
  // The leading group without its comma and without the zeros before its first digit.
  const char* group = kGroups[value].data();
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
