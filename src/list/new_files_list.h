// The new-files list as an output of the listing: each listed area's heading and the entries new
// within the configured days.
#ifndef QUENDRIX_LIST_NEW_FILES_LIST_H_
#define QUENDRIX_LIST_NEW_FILES_LIST_H_

#include <string>
#include <string_view>

#include "list/list_options.h"
#include "list/listing_output.h"

namespace qx {

class CompleteList;
class TextWriter;

class NewFilesList final : public ListingOutput {
 public:
  /// `complete` is the complete list of the same run, which gets each entry first: this list
  /// takes up the lines it wrote.
  NewFilesList(TextWriter& list, const ListOptions& options, std::string_view underline,
               const CompleteList& complete)
      : list_(list), options_(options), underline_(underline), complete_(complete) {}

  void beginArea(const ListedArea& area) override;
  void listEntry(const ListedEntry& listed) override;
  void endArea(const AreaResult&) override {}

 private:
  TextWriter& list_;
  const ListOptions& options_;
  std::string underline_;
  const CompleteList& complete_;
};

}  // namespace qx

#endif  // QUENDRIX_LIST_NEW_FILES_LIST_H_
