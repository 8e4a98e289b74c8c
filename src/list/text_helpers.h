// Small texts shared by the lists and the panel: numbers with thousands separators, two-digit
// times and the date in words.
#ifndef QUENDRIX_LIST_TEXT_HELPERS_H_
#define QUENDRIX_LIST_TEXT_HELPERS_H_

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/clock.h"

namespace qx {

/// Decimal digits with a comma between groups of three from the right: 1234567 gives 1,234,567.
std::string groupThousands(uint64_t value);

/// The number of decimal digits of `value`; 0 has one.
inline size_t decimalDigits(uint64_t value) {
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
  return estimate + (odd >= kPowersOfTen[estimate] ? 1 : 0);
}

/// The number of characters groupThousands(value) has.
inline size_t groupedLength(uint64_t value) {
  size_t digits = decimalDigits(value);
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
/// a value whose text fits them (Width 8 to 11, so the value is under 10^9): the size column of
/// every listed entry. The three groups of the number, each with its comma, are taken from the
/// table as words and the places before the first digit turned to blanks by a mask, rather than
/// by a branch on the number's length, which differs from one entry to the next.
template <size_t Width>
inline void putGroupedInRoom(uint32_t value, char* room) {
  static_assert(Width >= 8 && Width <= 11 && std::endian::native == std::endian::little);
  // Places 0 to 7 of the twelve of three groups with their commas, and places 8 to 11.
  uint32_t millions, thousands, units;
  std::memcpy(&millions, kDigitGroups[value / 1000000].data(), sizeof millions);
  std::memcpy(&thousands, kDigitGroups[value / 1000 % 1000].data(), sizeof thousands);
  std::memcpy(&units, kDigitGroups[value % 1000].data(), sizeof units);
  uint64_t head = millions | uint64_t{thousands} << 32;
  // The number takes the last places; those before its first digit are blanks, chosen by masks
  // from a table, where a comparison of the length would come out as a jump.
  struct Blanks {
    uint64_t head;
    uint32_t units;
  };
  static constexpr auto kBlanksBefore = [] {
    std::array<Blanks, 10> masks{};  // by the number of digits, 1 to 9
    for (size_t digits = 1; digits < masks.size(); ++digits) {
      size_t firstDigit = 12 - (digits + (digits - 1) / 3);
      for (size_t place = 0; place < firstDigit; ++place) {
        if (place < 8) masks[digits].head |= uint64_t{0xFF} << (8 * place);
        else masks[digits].units |= uint32_t{0xFF} << (8 * (place - 8));
      }
    }
    return masks;
  }();
  constexpr uint64_t kBlank = 0x2020202020202020u;
  const Blanks& blanks = kBlanksBefore[decimalDigits(value)];
  head ^= (head ^ kBlank) & blanks.head;
  units ^= (units ^ static_cast<uint32_t>(kBlank)) & blanks.units;
  // Places 12 - Width to 7, then 8 to 11 over what the first store put past them.
  uint64_t shown = head >> (8 * (12 - Width));
  std::memcpy(room, &shown, sizeof shown);
  std::memcpy(room + Width - 4, &units, sizeof units);
}

/// 0 to 99 in two places with a leading zero: 9 gives 09.
std::string twoDigits(int value);

/// A date as words: "Monday January 4, 1993".
std::string longDate(const DateTime& moment);

}  // namespace qx

#endif  // QUENDRIX_LIST_TEXT_HELPERS_H_
