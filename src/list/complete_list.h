// The complete list as an output of the listing: each listed area's heading, its entries and its
// count line.
#ifndef QUENDRIX_LIST_COMPLETE_LIST_H_
#define QUENDRIX_LIST_COMPLETE_LIST_H_

#include <span>
#include <string>
#include <string_view>

#include "list/list_options.h"
#include "list/listing_output.h"

namespace qx {

class TextWriter;

class CompleteList final : public ListingOutput {
 public:
  CompleteList(TextWriter& list, const ListOptions& options, std::string_view underline)
      : list_(list), options_(options), underline_(underline) {}

  void beginArea(const ListedArea& area) override;
  void listEntries(std::span<const ListedEntry> entries) override;
  /// The centred count line, for an area whose .DIR file was listed.
  void endArea(const AreaResult& result) override;

 private:
  TextWriter& list_;
  const ListOptions& options_;
  std::string underline_;
};

}  // namespace qx

#endif  // QUENDRIX_LIST_COMPLETE_LIST_H_
