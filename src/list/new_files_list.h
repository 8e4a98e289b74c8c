// The new-files list as an output of the listing: each listed area's heading and the entries new
// within the configured days.
#ifndef QUENDRIX_LIST_NEW_FILES_LIST_H_
#define QUENDRIX_LIST_NEW_FILES_LIST_H_

#include <span>
#include <string>
#include <string_view>

#include "list/list_options.h"
#include "list/listing_output.h"

namespace qx {

class TextWriter;

class NewFilesList final : public ListingOutput {
 public:
  NewFilesList(TextWriter& list, const ListOptions& options, std::string_view underline)
      : list_(list), options_(options), underline_(underline) {}

  void beginArea(const ListedArea& area) override;
  void listEntries(std::span<const ListedEntry> entries) override;
  void endArea(const AreaResult&) override {}

 private:
  TextWriter& list_;
  const ListOptions& options_;
  std::string underline_;
};

}  // namespace qx

#endif  // QUENDRIX_LIST_NEW_FILES_LIST_H_
