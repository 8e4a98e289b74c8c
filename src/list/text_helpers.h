// Small texts shared by the lists and the panel: numbers with thousands separators, two-digit
// times and the date in words.
#ifndef QUENDRIX_LIST_TEXT_HELPERS_H_
#define QUENDRIX_LIST_TEXT_HELPERS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qx {

/// Decimal digits with a comma between groups of three from the right: 1234567 gives 1,234,567.
std::string groupThousands(uint64_t value);

/// The number of characters groupThousands(value) has.
size_t groupedLength(uint64_t value);
/// groupThousands(value) written into the groupedLength(value) bytes that end at `end`, for the
/// size column, which formats a number straight into the list for every listed entry.
void groupThousandsBefore(uint64_t value, char* end);

/// groupThousands(value) right-aligned in eleven characters, blanks before it, for a value under
/// 10^9: the size column of every listed entry, written without a branch on the number's length.
std::array<char, 11> groupedInEleven(uint32_t value);

/// 0 to 99 in two places with a leading zero: 9 gives 09.
std::string twoDigits(int value);

/// Today's date as words: "Monday January 4, 1993".
std::string longDate();

}  // namespace qx

#endif  // QUENDRIX_LIST_TEXT_HELPERS_H_
