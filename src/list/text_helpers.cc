// Numbers with thousands separators, two-digit times and the date in words, for the lists and the
// panel.
#include "list/text_helpers.h"

#include <array>
#include <string_view>

#include "platform/clock.h"

namespace qx {

namespace {

constexpr std::array<std::string_view, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

}  // namespace

std::string groupThousands(uint64_t value) {
  std::string digits = std::to_string(value);
  std::string text;
  text.reserve(digits.size() + digits.size() / 3);
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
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
