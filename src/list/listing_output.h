// The outputs of the listing: the complete list, the new-files list, the request list and the web
// pages each get every listed area and every entry from the one pass over the area table, so that
// every .DIR file is read, and every entry decoded, once.
#ifndef QUENDRIX_LIST_LISTING_OUTPUT_H_
#define QUENDRIX_LIST_LISTING_OUTPUT_H_

#include <cstdint>
#include <span>
#include <string_view>

#include "host/dir_entry.h"
#include "host/dir_name.h"

namespace qx {

/// A listed area, as the outputs get it when it starts.
struct ListedArea {
  uint64_t position = 0;        ///< its record number in the area table, from 1
  std::string_view plainTitle;  ///< its title as the lists show it
  std::string_view filePath;    ///< the DOS directory of its files, as its record gives it
};

/// An entry as the listing hands it to every output, good only for the call. Its text fields are
/// taken where they stand in the record as read, each in its whole room, which the outputs copy
/// whole where a copy of the text's own length would branch on it.
struct ListedEntry {
  using NameField = decltype(DirEntry::fileName);
  using DescriptionField = decltype(DirEntry::description);
  using DateField = decltype(DirEntry::dateText);

  /// The record as read, kDirEntrySize bytes.
  const uint8_t* record = nullptr;
  const ListedArea* area = nullptr;  ///< the area it is listed in
  uint16_t sizeBlocks = 0;  ///< as stored: as read, or as the listing has written it back
  uint16_t dayNumber = 0;
  int32_t entrySize = 0;  ///< 0: offline (or missing when sizes are confirmed)
  int64_t sizeBytes = 0;  ///< the size the complete list shows, in bytes
  bool isNew = false;
  /// False when the mailer would serve the file through another user's link, which the
  /// listing sees only when it confirms the sizes: such an entry is not offered for request.
  bool offered = true;

  /// The stored name ("FOO     .ZIP"), at the start of its room of NameField::kCapacity bytes.
  std::string_view fileName() const { return field<NameField>(dir_entry_offset::kFileName); }
  std::string_view description() const {
    return field<DescriptionField>(dir_entry_offset::kDescription);
  }
  std::string_view dateText() const { return field<DateField>(dir_entry_offset::kDateText); }
  std::string_view uploader() const { return uploaderAt(record); }
  /// The name of its file on disk, put once, when first asked for: a run that measures no file
  /// and has no output that takes the names puts none.
  const NameOnDisk& name() const {
    if (!namePut_) putNameOnDisk(record + dir_entry_offset::kFileName, name_);
    namePut_ = true;
    return name_;
  }
  /// The entry is another record now: its name is put afresh when asked for.
  void entryChanged() { namePut_ = false; }

 private:
  template <typename Field>
  std::string_view field(size_t offset) const {
    return Field::textAt(record + offset);
  }
  mutable NameOnDisk name_;
  mutable bool namePut_ = false;
};

/// What one area added to the listing.
struct AreaResult {
  uint64_t entriesListed = 0;
  int64_t bytes = 0;  ///< the sizes listed: confirmed bytes, or 128 bytes a stored block
  /// False when the area's .DIR file could not be opened, and nothing of it was listed.
  bool dirFileListed = false;
};

class ListingOutput {
 public:
  virtual ~ListingOutput() = default;
  /// A listed area starts, before its .DIR file is opened.
  virtual void beginArea(const ListedArea& area) = 0;
  /// Entries of the area begun last, in the order of its file: a run of them at a time, so that
  /// each output takes them in a loop of its own rather than in a call for every entry.
  virtual void listEntries(std::span<const ListedEntry> entries) = 0;
  /// The area begun last is done.
  virtual void endArea(const AreaResult& result) = 0;
};

/// The outputs that are on, in the order in which each gets every call.
using ListingOutputs = std::span<ListingOutput* const>;

}  // namespace qx

#endif  // QUENDRIX_LIST_LISTING_OUTPUT_H_
