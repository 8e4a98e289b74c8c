// The web output of a run: an HTML page for each listed area, a page of the new files and an
// index, and an Atom feed of the newest files, written in the same pass as the lists from the
// entries the listing hands over. Each area page is streamed as its entries come; only the areas'
// counts and the feed's bounded set of newest files are held.
#ifndef QUENDRIX_WEB_WEB_OUTPUT_H_
#define QUENDRIX_WEB_WEB_OUTPUT_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "list/listing_output.h"
#include "platform/clock.h"
#include "platform/text_writer.h"
#include "web/atom_feed.h"
#include "web/web_directory.h"
#include "web/web_page.h"

namespace qx {

constexpr size_t kWebBufferBytes = 256 * 1024;

/// The most entries the feed holds.
constexpr size_t kFeedEntries = 500;

struct WebSettings {
  std::string directory;  ///< a DOS path through the drive map, or a host path
  std::string boardName;  ///< code page 437
  DateTime moment;        ///< of the run
  /// The operator's header and footer, copied into the index; empty for none.
  std::string headerFile;
  std::string footerFile;
  /// Whether an offline entry that is new goes into the new files, as in the new-files list.
  bool listOffline = false;
};

class WebOutput final : public ListingOutput {
 public:
  explicit WebOutput(WebSettings settings);

  /// Makes the directory and starts the page of new files: a directory that cannot be made or
  /// written ends the run here, before any area is listed. Throws IoError.
  void start();
  void beginArea(const ListedArea& area) override;
  void listEntries(std::span<const ListedEntry> entries) override;
  void endArea(const AreaResult& result) override;
  /// Writes the index and the feed and puts every work file on the disk. Throws IoError.
  void finish();
  /// Puts tonight's files in place of last night's. Throws IoError.
  void publish();

 private:
  void listEntry(const ListedEntry& listed);
  struct AreaSummary {
    uint64_t position = 0;
    std::string title;  ///< code page 437
    uint64_t entries = 0;
    int64_t bytes = 0;
  };
  void closeWorkFile(TextWriter& writer);
  void writeIndex();
  void copyOperatorText(const std::string& fileName);

  WebSettings settings_;
  std::string boardHtml_;
  std::string momentHtml_;
  WebDirectory directory_;
  /// The area page being written, then the index and the feed; its buffer, and that of new.html,
  /// is smaller than the lists' so that the web output adds little to the run's memory.
  TextWriter page_{kWebBufferBytes};
  TextWriter newPage_{kWebBufferBytes};  ///< new.html, written along with the area pages
  std::vector<AreaSummary> areas_;
  bool areaHasFiles_ = false;
  bool areaHasNewFiles_ = false;
  bool anyNewFile_ = false;
  uint64_t entriesSeen_ = 0;
  NewestFiles newest_{kFeedEntries};
  UploadDates uploadDates_;
};

}  // namespace qx

#endif  // QUENDRIX_WEB_WEB_OUTPUT_H_
