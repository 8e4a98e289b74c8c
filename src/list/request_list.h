// The mailer's request list, okfile.lst, as an output of the listing: after the alias lines, one
// line per area (Binkley, with "*.*"; FrontDoor) or one line per listed file (complete).
#ifndef QUENDRIX_LIST_REQUEST_LIST_H_
#define QUENDRIX_LIST_REQUEST_LIST_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "list/listing_output.h"

namespace qx {

class TextWriter;

constexpr std::string_view kRequestListName = "okfile.lst";
constexpr std::string_view kAliasFileName = "alias.txt";

/// Copies alias.txt, when it can be opened, into the request list.
void copyAliasFile(TextWriter& requestList);

class RequestList final : public ListingOutput {
 public:
  /// `requestFormat` is 'B', 'F' or 'C'; any other letter writes no line.
  RequestList(TextWriter& list, char requestFormat) : list_(list), format_(requestFormat) {}

  /// The area's directory, forms 'B' (with "*.*") and 'F'.
  void beginArea(const ListedArea& area) override;
  /// Form 'C': the area's directory and each entry's name on disk, unless the entry is not
  /// offered or its name must not be requested.
  void listEntries(std::span<const ListedEntry> entries) override;
  void endArea(const AreaResult&) override {}

 private:
  /// The area's directory is copied into each line in pieces of this size.
  static constexpr size_t kDirPiece = 16;
  TextWriter& list_;
  char format_;
  /// The directory of the area begun last, and room for a piece past it.
  std::string areaDir_;
  size_t areaDirLength_ = 0;
};

}  // namespace qx

#endif  // QUENDRIX_LIST_REQUEST_LIST_H_
