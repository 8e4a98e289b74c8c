// Small texts shared by the lists and the panel: numbers with thousands separators, two-digit
// times and the date in words.
#ifndef QUENDRIX_LIST_TEXT_HELPERS_H_
#define QUENDRIX_LIST_TEXT_HELPERS_H_

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace qx {

/// Decimal digits with a comma between groups of three from the right: 1234567 gives 1,234,567.
std::string groupThousands(uint64_t value);

/// The number of characters groupThousands(value) has.
inline size_t groupedLength(uint64_t value) {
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

/// groupThousands(value) written into the groupedLength(value) bytes that end at `end`, for the
/// size column, which formats a number straight into the list for every listed entry.
void groupThousandsBefore(uint64_t value, char* end);

/// A comma and the three digits of each number under 1000.
inline constexpr auto kDigitGroups = [] {
  std::array<std::array<char, 4>, 1000> groups{};
  for (int i = 0; i < 1000; ++i)
    groups[i] = {',', static_cast<char>('0' + i / 100), static_cast<char>('0' + i / 10 % 10),
                 static_cast<char>('0' + i % 10)};
  return groups;
}();

/// groupThousands(value) right-aligned in the `Width` characters at `room`, blanks before it, for
/// a value whose text fits them (Width at most 11, so the value is under 10^9): the size column of
/// every listed entry. Each character is chosen, digit or blank, by a comparison of its place
/// rather than a branch on the number's length, which differs from one entry to the next; and
/// each is taken from the table, not from digits just stored, which the processor would have to
/// wait for.
template <size_t Width>
inline void putGroupedInRoom(uint32_t value, char* room) {
  static_assert(Width <= 11);
  const std::array<char, 4>* groups[3] = {&kDigitGroups[value / 1000000 % 1000],
                                          &kDigitGroups[value / 1000 % 1000],
                                          &kDigitGroups[value % 1000]};
  // Places 0 to 11 of the three groups with their commas; the number takes the last ones.
  size_t firstDigit = 12 - groupedLength(value);
#pragma GCC unroll 11
  for (size_t i = 0; i < Width; ++i) {
    size_t place = 12 - Width + i;
    // The digit or the blank by a mask: a conditional here comes out as a jump.
    int digit = (*groups[place / 4])[place % 4];
    int keep = -static_cast<int>(place >= firstDigit);
    room[i] = static_cast<char>(' ' ^ ((digit ^ ' ') & keep));
  }
}

/// 0 to 99 in two places with a leading zero: 9 gives 09.
std::string twoDigits(int value);

/// A date as words: "Monday January 4, 1993".
std::string longDate(const DateTime& moment);

}  // namespace qx

#endif  // QUENDRIX_LIST_TEXT_HELPERS_H_
