// The text of one listed file. The layout of each detail-column mode is fixed to the column,
// because operators compare lists of different runs line by line.
#include "list/entry_lines.h"

#include <algorithm>
#include <cstring>

#include "list/complete_list.h"
#include "list/new_files_list.h"
#include "list/text_helpers.h"
#include "platform/text_writer.h"

namespace qx {

namespace {

/// What a mode shows between the name and the description. Any letter the operator may have
/// written other than D, S and B lays out as "neither".
enum class Columns { kDate, kSize, kBoth, kNeither };

Columns columnsOf(char detailColumns) {
  switch (detailColumns) {
    case 'D': return Columns::kDate;
    case 'S': return Columns::kSize;
    case 'B': return Columns::kBoth;
    default: return Columns::kNeither;
  }
}

/// Longest description on the first line of the complete list; the new-files list cuts at the
/// same place.
size_t cutLimit(Columns columns) {
  switch (columns) {
    case Columns::kBoth: return 47;
    case Columns::kNeither: return 65;
    default: return 56;
  }
}

/// Blanks before descriptionRest, whose cut space then lands in the description's own column.
size_t completeIndent(Columns columns) {
  switch (columns) {
    case Columns::kBoth: return 31;
    case Columns::kNeither: return 13;
    default: return 22;
  }
}

/// The new-files list has no new-file mark, so its date-only and plain lines sit one column
/// further left.
size_t newListIndent(Columns columns) {
  switch (columns) {
    case Columns::kBoth: return 31;
    case Columns::kSize: return 22;
    case Columns::kDate: return 21;
    case Columns::kNeither: return 12;
  }
  return 12;
}

constexpr std::string_view kOfflineComplete = "  OFFLINE ";
constexpr std::string_view kOfflineNew = "   OFFLINE ";

/// An entry's lines put straight into the list's buffer: each byte is copied once, and an entry
/// costs a few copies instead of a dozen writes, which a million entries notice. A field of the
/// record is copied with its whole fixed room, a copy of known size that needs no call, and the
/// line then moves on by what the field holds: the bytes beyond are overwritten by what follows,
/// or lie past the end and are not kept.
class LineFill {
 public:
  explicit LineFill(TextWriter& list)
      : list_(list), start_(list.beginFill(kMostBytes)), at_(start_) {}
  LineFill(const LineFill&) = delete;
  LineFill& operator=(const LineFill&) = delete;

  void put(char c) { *at_++ = c; }
  void put(std::string_view text) {
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
  }
  /// A field's `text`, which starts its room of Field::kCapacity bytes in the record: the room is
  /// copied whole.
  template <typename Field>
  void putField(std::string_view text) {
    putField<Field>(text, text.size());
  }
  /// The first `length` characters of the field's text.
  template <typename Field>
  void putField(std::string_view text, size_t length) {
    std::memcpy(at_, text.data(), Field::kCapacity);
    at_ += length;
  }
  /// groupThousands of `value`, right-aligned in `Width` columns; a longer text is put whole.
  template <size_t Width>
  void putGrouped(uint64_t value) {
    static_assert(Width <= 11 && kFitsWithin[Width] <= 1000000000);
    if (value < kFitsWithin[Width]) {
      putGroupedInRoom<Width>(static_cast<uint32_t>(value), at_);
      at_ += Width;
      return;
    }
    at_ += groupedLength(value);
    groupThousandsBefore(value, at_);
  }
  /// A piece of a field's text, whose length varies from entry to entry: copied in pieces of
  /// sixteen bytes, the last one reaching back over the one before, so that nothing past its end
  /// is read and no call is made, where a copy of unknown length would start up a string move.
  void putPiece(std::string_view text) {
    const char* from = text.data();
    size_t size = text.size();
    if (size >= 16) {
      for (size_t done = 0; done + 16 < size; done += 16) std::memcpy(at_ + done, from + done, 16);
      std::memcpy(at_ + size - 16, from + size - 16, 16);
    } else if (size >= 8) {
      std::memcpy(at_, from, 8);
      std::memcpy(at_ + size - 8, from + size - 8, 8);
    } else if (size >= 4) {
      std::memcpy(at_, from, 4);
      std::memcpy(at_ + size - 4, from + size - 4, 4);
    } else {
      for (size_t i = 0; i < size; ++i) at_[i] = from[i];
    }
    at_ += size;
  }
  /// A continuation line, `indent` blanks and then what follows the cut, put in any case and
  /// kept only where the description goes on: whether it does changes from one entry to the
  /// next, and a branch on it would be guessed wrong half the time. `listed` holds the cut
  /// description.
  void putContinuation(size_t indent, const DescriptionCut& cut, const ListedEntry& listed) {
    char* lineStart = at_;
    blanks(indent);
    put(' ');
    at_ -= !cut.blankBeforeRest;
    // A rest after a cut at a space in the last eight places before the limit is short: it is
    // copied as the 48 bytes that start with it, which the record holds (the rest of its
    // description, and the fields after it), where a copy of its own length would branch on it.
    auto offset = static_cast<size_t>(reinterpret_cast<const uint8_t*>(cut.rest.data()) -
                                      listed.record);
    if (cut.rest.size() <= kShortRest && offset + kShortRest <= kDirEntrySize) {
      std::memcpy(at_, cut.rest.data(), kShortRest);
      at_ += cut.rest.size();
    } else {
      putPiece(cut.rest);
    }
    lineEnd();
    at_ = cut.rest.empty() ? lineStart : at_;
  }
  void blanks(size_t count) {
    std::memset(at_, ' ', count <= kShortBlanks ? kShortBlanks : count);
    at_ += count;
  }
  void lineEnd() {
    put('\r');
    put('\n');
  }
  /// Keeps what was put in the list; returns it, as it stands in the list's buffer.
  std::string_view done() {
    std::string_view text(start_, static_cast<size_t>(at_ - start_));
    list_.endFill(at_);
    return text;
  }

 private:
  /// kFitsWithin[width]: the smallest number whose grouped text is longer than `width`.
  static constexpr auto kFitsWithin = [] {
    std::array<uint64_t, 11> limits{};  // no number fits in no room
    uint64_t limit = 1;
    for (size_t width = 1; width < limits.size(); ++width) {
      // Every fourth character from the right is a comma: widths 4 and 3 hold the same numbers.
      if (width % 4 != 0) limit *= 10;
      limits[width] = limit;
    }
    return limits;
  }();
  /// Blanks up to this many are set with one store of known size.
  static constexpr size_t kShortBlanks = 32;
  /// A rest of a description up to this long is copied in one copy of this size.
  static constexpr size_t kShortRest = 48;
  /// Both lines of an entry in either list (a name, the widest middle columns, the description
  /// and its continuation: under 260 bytes), with room for the whole-room copies beyond them.
  static constexpr size_t kMostBytes = 512;
  TextWriter& list_;
  char* const start_;
  char* at_;
};

/// The size and date columns of a mode, ending in the blank before the description: the size
/// right-aligned in `SizeWidth` (or `offline` in its place when the file is not there). Each
/// caller gets it with its own width and marker folded in: a million entries go through it.
template <size_t SizeWidth>
inline void putMiddleColumns(LineFill& line, Columns columns, const ListedEntry& listed,
                             bool present, int64_t bytes, std::string_view offline) {
  if (columns == Columns::kBoth || columns == Columns::kSize) {
    if (present) {
      line.putGrouped<SizeWidth>(static_cast<uint64_t>(bytes));
      line.put(' ');
    } else {
      line.put(offline);
    }
  } else {
    line.put(' ');
  }
  if (columns == Columns::kBoth || columns == Columns::kDate) {
    line.putField<ListedEntry::DateField>(listed.dateText());
    line.put(' ');
  }
}

/// The entry in the complete list: name, mark, middle columns, description, continuation.
/// Inline: a run of entries goes through it in one loop.
inline void writeEntryLines(TextWriter& list, Columns columns, const ListedEntry& listed) {
  LineFill line(list);
  line.putField<ListedEntry::NameField>(listed.fileName());
  line.put(listed.isNew ? '*' : ' ');
  putMiddleColumns<9>(line, columns, listed, listed.entrySize > 0, listed.sizeBytes,
                      kOfflineComplete);
  std::string_view description = listed.description();
  DescriptionCut cut = cutDescriptionInRoom(description, cutLimit(columns));
  line.putField<ListedEntry::DescriptionField>(description, cut.kept.size());
  line.lineEnd();
  line.putContinuation(completeIndent(columns), cut, listed);
  line.done();
}

/// The whole entry, new, in the new-files list when listOffline or entrySize != 0. Not inlined:
/// most entries are not new.
[[gnu::noinline]] void writeNewEntryLines(TextWriter& list, const ListOptions& options,
                                          Columns columns, const ListedEntry& listed) {
  if (!options.listOffline && listed.entrySize == 0) return;
  // This list shows the size as stored, after any directory update of this run.
  int64_t bytes = int64_t{listed.sizeBlocks} * kBlockBytes;
  LineFill line(list);
  line.putField<ListedEntry::NameField>(listed.fileName());
  putMiddleColumns<10>(line, columns, listed, listed.sizeBlocks > 0, bytes, kOfflineNew);
  // The complete list's cut, at the same place.
  std::string_view description = listed.description();
  DescriptionCut cut = cutDescriptionInRoom(description, cutLimit(columns));
  line.putField<ListedEntry::DescriptionField>(description, cut.kept.size());
  line.lineEnd();
  line.putContinuation(newListIndent(columns), cut, listed);
  line.done();
}

}  // namespace

// Here rather than beside the lists' other parts: every listed entry is written through these
// two, and each call to a writer of another unit would be one more for every entry.
void CompleteList::listEntries(std::span<const ListedEntry> entries) {
  const Columns columns = columnsOf(options_.detailColumns);
  for (const ListedEntry& listed : entries) writeEntryLines(list_, columns, listed);
}

void NewFilesList::listEntries(std::span<const ListedEntry> entries) {
  const Columns columns = columnsOf(options_.detailColumns);
  for (const ListedEntry& listed : entries)
    if (listed.isNew) writeNewEntryLines(list_, options_, columns, listed);
}

}  // namespace qx
