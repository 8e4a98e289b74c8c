// Small texts shared by the lists and the panel: numbers with thousands separators, two-digit
// times and the date in words.
#ifndef QUENDRIX_LIST_TEXT_HELPERS_H_
#define QUENDRIX_LIST_TEXT_HELPERS_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

/// Decimal digits with a comma between groups of three from the right: 1234567 gives 1,234,567.
std::string groupThousands(uint64_t value);

/// Room for the longest grouped 64-bit number: 20 digits and 6 commas.
using GroupedNumber = std::array<char, 26>;
/// groupThousands into `room`, for the size column, which is formatted for every listed entry.
std::string_view groupThousands(uint64_t value, GroupedNumber& room);

/// 0 to 99 in two places with a leading zero: 9 gives 09.
std::string twoDigits(int value);

/// Today's date as words: "Monday January 4, 1993".
std::string longDate();

}  // namespace qx

#endif  // QUENDRIX_LIST_TEXT_HELPERS_H_
