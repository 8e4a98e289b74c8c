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

std::string_view groupThousands(uint64_t value, GroupedNumber& room) {
  // Filled from the right, a group of three digits and its comma at a time.
  size_t at = room.size();
  for (; value >= 1000; value /= 1000) {
    auto group = static_cast<unsigned>(value % 1000);
    room[--at] = static_cast<char>('0' + group % 10);
    room[--at] = static_cast<char>('0' + group / 10 % 10);
    room[--at] = static_cast<char>('0' + group / 100);
    room[--at] = ',';
  }
  do {
    room[--at] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return std::string_view(room.data() + at, room.size() - at);
}

std::string groupThousands(uint64_t value) {
  GroupedNumber room;
  return std::string(groupThousands(value, room));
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
