// Numbers with thousands separators, two-digit times and the date in words, for the lists and the
// panel.
#include "list/text_helpers.h"

#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#include "platform/clock.h"

namespace qx {

namespace {

constexpr std::array<std::string_view, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

/// A comma and the three digits of each number under 1000.
constexpr auto kGroups = [] {
  std::array<std::array<char, 4>, 1000> groups{};
  for (int i = 0; i < 1000; ++i)
    groups[i] = {',', static_cast<char>('0' + i / 100), static_cast<char>('0' + i / 10 % 10),
                 static_cast<char>('0' + i % 10)};
  return groups;
}();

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

std::array<char, 11> groupedInEleven(uint32_t value) {
  // All three groups with their commas, then every byte before the number's first digit made a
  // blank by a mask from a table: sizes differ in length from one entry to the next, and a
  // branch on the length would guess wrong about as often as not.
  static constexpr auto kLeadingMasks = [] {
    std::array<std::array<unsigned char, 16>, 13> masks{};
    for (size_t bytes = 0; bytes < masks.size(); ++bytes)
      for (size_t i = 0; i < bytes; ++i) masks[bytes][i] = 0xFF;
    return masks;
  }();
  constexpr uint64_t kBlanks = 0x2020202020202020;
  std::array<char, 16> groups{};
  std::memcpy(groups.data(), kGroups[value / 1000000 % 1000].data(), 4);
  std::memcpy(groups.data() + 4, kGroups[value / 1000 % 1000].data(), 4);
  std::memcpy(groups.data() + 8, kGroups[value % 1000].data(), 4);
  const auto& mask = kLeadingMasks[12 - groupedLength(value)];
  for (size_t at = 0; at < groups.size(); at += 8) {
    uint64_t bytes;
    uint64_t leading;
    std::memcpy(&bytes, groups.data() + at, 8);
    std::memcpy(&leading, mask.data() + at, 8);
    bytes = (bytes & ~leading) | (kBlanks & leading);
    std::memcpy(groups.data() + at, &bytes, 8);
  }
  std::array<char, 11> text;
  std::memcpy(text.data(), groups.data() + 1, text.size());
  return text;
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

std::string longDate() {
  DateTime now = clockNow();
  std::string text(kDayNames.at(static_cast<size_t>(now.dayOfWeek)));
  text += ' ';
  text += kMonthNames.at(static_cast<size_t>(now.month - 1));
  text += ' ' + std::to_string(now.day) + ", " + std::to_string(now.year);
  return text;
}

}  // namespace qx
