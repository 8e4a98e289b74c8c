// The lines of one listed file: in the complete list after its name, and whole in the new-files
// list. The detail columns choose size and date; the description is cut at a space, at the same
// place in both. They are written by CompleteList::listEntries and NewFilesList::listEntries,
// which entry_lines.cc holds with the rest of the lines' text.
#ifndef QUENDRIX_LIST_ENTRY_LINES_H_
#define QUENDRIX_LIST_ENTRY_LINES_H_

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "list/list_options.h"
#include "list/listing_output.h"

namespace qx {

/// A description divided between the first line of an entry and its continuation.
struct DescriptionCut {
  std::string_view kept;
  std::string_view rest;  ///< from the cut space on; empty when the description fits
  /// A hard cut: the rest has no space to open it, so a blank stands in for one, and the rest
  /// still lines up under the description.
  bool blankBeforeRest = false;
};

/// The spaces among the eight bytes at `bytes`, as the top bit of each byte of a little-endian
/// word: one look for all eight.
inline uint64_t spacesIn(const char* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  uint64_t zeroed = word ^ (kOnes * ' ');
  return ~(((zeroed & (kOnes * 0x7F)) + kOnes * 0x7F) | zeroed) & (kOnes * 0x80);
}

/// The place of the last space that spacesIn found in the eight bytes ending at `at`.
inline size_t lastSpaceOf(uint64_t spaces, size_t at) {
  return at - 7 + static_cast<size_t>((63 - __builtin_clzll(spaces | 1)) / 8);
}

/// The last space at or before `at` in `text`, or npos. The eight bytes that end at `at` are
/// looked at in one word first: a space is nearly always among them, and the walk back a byte at
/// a time, whose length changes from one description to the next, would guess its end wrong.
inline size_t lastSpaceAtOrBefore(std::string_view text, size_t at) {
  if (std::endian::native == std::endian::little && at >= 7 && at < text.size()) {
    uint64_t spaces = spacesIn(text.data() + at - 7);
    if (spaces != 0) return lastSpaceOf(spaces, at);
    if (at == 7) return std::string_view::npos;
    return text.rfind(' ', at - 8);
  }
  return text.rfind(' ', at);
}

/// A description of more than `limit` characters is cut before the last space at or before
/// position limit + 1, which opens the rest; without such a space it is cut hard at the limit.
inline DescriptionCut cutDescription(std::string_view description, size_t limit) {
  if (description.size() <= limit) return {description, {}, false};
  size_t space = lastSpaceAtOrBefore(description, limit);
  if (space != std::string_view::npos)
    return {description.substr(0, space), description.substr(space), false};
  return {description.substr(0, limit), description.substr(limit), true};
}

/// cutDescription(description, limit) without a branch on whether the description fits, which
/// changes from one entry to the next: the eight bytes of its room that end at the limit are
/// looked at in any case, and the cut taken or not by a choice of values. `description` starts a
/// room of ListedEntry::DescriptionField::kCapacity bytes. Inline: every listed entry is cut.
inline DescriptionCut cutDescriptionInRoom(std::string_view description, size_t limit) {
  if (std::endian::native == std::endian::little && limit >= 7 &&
      limit < ListedEntry::DescriptionField::kCapacity) {
    uint64_t spaces = spacesIn(description.data() + limit - 7);
    bool fits = description.size() <= limit;
    if (fits | (spaces != 0)) {
      size_t kept = fits ? description.size() : lastSpaceOf(spaces, limit);
      return {std::string_view(description.data(), kept),
              std::string_view(description.data() + kept, description.size() - kept), false};
    }
  }
  return cutDescription(description, limit);
}

}  // namespace qx

#endif  // QUENDRIX_LIST_ENTRY_LINES_H_
