// A further output of the listing beside the list files, such as the web pages: the area pass
// hands it each listed area and each entry as the lists get them, so that every .DIR file is
// still read once. The listing calls it only when the run has one.
#ifndef QUENDRIX_LIST_LISTING_OUTPUT_H_
#define QUENDRIX_LIST_LISTING_OUTPUT_H_

#include <cstdint>
#include <string_view>

namespace qx {

struct ListedEntry;

class ListingOutput {
 public:
  virtual ~ListingOutput() = default;
  /// A listed area starts: `position` is its record number in the area table, from 1;
  /// `plainTitle` its title as the lists show it.
  virtual void beginArea(uint64_t position, std::string_view plainTitle) = 0;
  /// An entry listed in the area begun last, with the size and new-file mark the lists give it
  /// and the uploader decoded. Good only for the call.
  virtual void listEntry(const ListedEntry& listed) = 0;
  /// The area begun last is done: its count of entries and of bytes, as its count line says.
  virtual void endArea(uint64_t entriesListed, int64_t bytes) = 0;
};

}  // namespace qx

#endif  // QUENDRIX_LIST_LISTING_OUTPUT_H_
