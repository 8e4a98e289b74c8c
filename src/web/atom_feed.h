// The feed of new files, Atom 1.0: the newest of them kept, in a bounded heap, while the listing
// goes, and written once it is done. Everything in it comes from the board's files, none from
// the clock, so an unchanged board gives the same feed byte for byte.
#ifndef QUENDRIX_WEB_ATOM_FEED_H_
#define QUENDRIX_WEB_ATOM_FEED_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

class TextWriter;

/// A new file as the feed tells of it, its texts as the board holds them (code page 437).
struct FeedEntry {
  uint16_t dayNumber = 0;  ///< the upload day
  uint64_t order = 0;      ///< its place in the listing: a day's files keep listing order
  uint64_t areaPosition = 0;
  std::string areaTitle;
  std::string fileName;  ///< as on disk
  std::string uploader;
  std::string description;
};

/// The newest `limit` entries of those offered: the latest upload days, and of the last day
/// taken, the ones listed first.
class NewestFiles {
 public:
  explicit NewestFiles(size_t limit) : limit_(limit) {}
  /// Whether an entry of `dayNumber`, offered after every one before, would be kept; an entry is
  /// built only then.
  bool wouldKeep(uint16_t dayNumber) const;
  void offer(FeedEntry entry);
  /// The entries kept, newest day first, a day's in listing order.
  std::vector<FeedEntry> newestFirst() const;

 private:
  size_t limit_;
  std::vector<FeedEntry> heap_;  ///< the entry to drop first on top
};

/// The id of the entry for `fileName` uploaded on `dayNumber` into the area at `areaPosition`:
/// the same on every night the board holds that file.
std::string feedEntryId(std::string_view boardName, uint64_t areaPosition,
                        std::string_view fileName, uint16_t dayNumber);

/// The whole feed document; `entries` newest first. The feed's own date is its newest entry's.
void writeAtomFeed(TextWriter& out, std::string_view boardName,
                   const std::vector<FeedEntry>& entries);

}  // namespace qx

#endif  // QUENDRIX_WEB_ATOM_FEED_H_
