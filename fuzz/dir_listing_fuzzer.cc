// An area's .DIR file on any bytes, listed with options taken from the input's first bytes. The
// target works out on its own which records are listed (with the rule that a record cut short
// keeps the previous record's bytes after its own), and holds the section writer to it: the
// count line, the totals, the request list of the complete form, and a .DIR file that changes in
// the sizes of listed whole records alone, and only when the directory update is on.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_inputs.h"
#include "fuzz_support.h"
#include "host/dir_entry.h"
#include "host/dir_name.h"
#include "list/area_section.h"
#include "list/complete_list.h"
#include "list/new_files_list.h"
#include "list/request_list.h"
#include "list/text_helpers.h"
#include "platform/open_rules.h"
#include "platform/record_file.h"
#include "platform/text_writer.h"

namespace qx::fuzz {
namespace {

/// The options of the listing, and which lists it writes.
struct Listing {
  ListOptions options;
  bool makeNewList = false;
  char requestFormat = ' ';
};

Listing listingFrom(std::string_view head) {
  ListingOptions bytes;
  if (head.size() > 0) bytes.flags = static_cast<uint8_t>(head[0]);
  if (head.size() > 1) bytes.detailColumns = static_cast<uint8_t>(head[1]);
  if (head.size() > 2) bytes.requestFormat = static_cast<uint8_t>(head[2]);
  if (head.size() > 3) bytes.newDays = static_cast<uint8_t>(head[3]);
  auto flag = [&bytes](uint8_t mask) { return (bytes.flags & mask) != 0; };
  Listing listing;
  ListOptions& options = listing.options;
  options.updateDir = flag(listing_flag::kUpdateDir);
  // The option reader settles it so: the update needs the sizes on disk.
  options.confirmSizes = flag(listing_flag::kConfirmSizes) || options.updateDir;
  options.listOffline = flag(listing_flag::kListOffline);
  options.listNonValidated = flag(listing_flag::kListNonValidated);
  options.detailColumns = kDetailColumnLetters[bytes.detailColumns % kDetailColumnLetters.size()];
  options.newDays = bytes.newDays;
  listing.makeNewList = flag(listing_flag::kMakeNewList);
  listing.requestFormat =
      kRequestFormatLetters[bytes.requestFormat % kRequestFormatLetters.size()];
  return listing;
}

/// What listing the file must give, worked out from its bytes.
struct Expected {
  uint64_t entriesListed = 0;
  int64_t totalBytes = 0;
  std::string requestList;
  std::string dirAfter;
};

/// Whether the request list offers a name: one that stays in the area's directory, with no
/// control character that could break its line.
bool offeredForRequest(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    unsigned char byte = static_cast<unsigned char>(c);
    // A wildcard would offer every file of the directory to whoever asks.
    if (byte < 0x20 || byte == 0x7F || c == '\\' || c == '/' || c == ':' || c == '*' || c == '?')
      return false;
  }
  return true;
}

Expected expectedListing(std::string_view dir, const Listing& listing) {
  const ListOptions& options = listing.options;
  Expected expected;
  expected.dirAfter = std::string(dir);
  bool confirm = options.confirmSizes;
  uint8_t buffer[kDirEntrySize] = {};
  size_t records = (dir.size() + kDirEntrySize - 1) / kDirEntrySize;
  for (size_t index = 0; index < records; ++index) {
    std::string_view bytes = dir.substr(index * kDirEntrySize, kDirEntrySize);
    std::memcpy(buffer, bytes.data(), bytes.size());
    if (index == 0) continue;
    DirEntry entry;
    decodeDirEntry(buffer, entry);
    if (entry.sizeBlocks == 0 && !options.listOffline) continue;
    if ((entry.entryFlags & kEntryNotValidated) != 0 && !options.listNonValidated) continue;
    ++expected.entriesListed;
    std::string name = nameOnDisk(entry.fileName.text());
    if (listing.requestFormat == 'C' && offeredForRequest(name))
      expected.requestList += std::string(kAreaDir) + name + "\r\n";
    if (!confirm) {
      expected.totalBytes += int64_t{entry.sizeBlocks} * 128;
      continue;
    }
    int64_t onDisk = std::max<int64_t>(bytesOfAreaFile(name), 0);
    expected.totalBytes += onDisk;
    if (options.updateDir && bytes.size() == kDirEntrySize) {
      // Only the size field is written; the buffer that a following short record reuses keeps
      // the bytes as read.
      uint16_t blocks = static_cast<uint16_t>(onDisk / 128);
      size_t at = index * kDirEntrySize + dir_entry_offset::kSizeBlocks;
      expected.dirAfter[at] = static_cast<char>(blocks & 0xFF);
      expected.dirAfter[at + 1] = static_cast<char>(blocks >> 8);
    }
  }
  return expected;
}

/// The panel is not looked at here.
class NoProgress : public AreaProgress {
 public:
  void showTaskProgress(double) override {}
  void showCorruptDirFile() override {}
  void showUnreachableDirectory(std::string_view) override {}
};

}  // namespace
}  // namespace qx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qx::fuzz;
  std::string_view input = asText(data, size);
  std::string_view head = input.substr(0, std::min(size, kListingOptionBytes));
  std::string_view dir = input.substr(head.size());

  InputDir inputDir;
  layOutAreaFiles(inputDir.path());
  fs::create_directories(inputDir.path() / "DATA");
  writeBytes(inputDir.path() / "DATA" / "AREA.DIR", dir);

  Listing listing = listingFrom(head);
  Expected expected = expectedListing(dir, listing);
  NoProgress progress;
  qx::AreaResult result;

  bool listed = runToProperEnd([&] {
    qx::TextWriter complete;
    qx::TextWriter newList;
    qx::TextWriter requestList;
    complete.create("FILES.lst");
    qx::CompleteList completeList(complete, listing.options, "-");
    qx::NewFilesList newFilesList(newList, listing.options, "-");
    qx::RequestList requests(requestList, listing.requestFormat);
    std::vector<qx::ListingOutput*> outputs{&completeList};
    if (listing.makeNewList) {
      newList.create("NEWFILES.lst");
      outputs.push_back(&newFilesList);
    }
    char format = listing.requestFormat;
    if (format == 'C' || format == 'F' || format == 'B') {
      requestList.create("okfile.lst");
      outputs.push_back(&requests);
    }
    // The headings are not looked at; the request list's beginning is what its lines start from.
    const qx::ListedArea area{1, "Area", kAreaDir};
    requests.beginArea(area);
    qx::RecordFile dirFile;
    dirFile.openOrThrow("DATA\\AREA.DIR", qx::kDirEntrySize, qx::kOpenReadWrite,
                        qx::OpenRule::kFollowLinks);
    result = qx::listArea(listing.options, outputs, progress, fixedClock(), area, dirFile);
    for (qx::ListingOutput* output : outputs) output->endArea(result);
  });
  require(listed, "an area is listed to its end, whatever its .DIR file holds");

  require(readBytes(inputDir.path() / "DATA" / "AREA.DIR") == expected.dirAfter,
          "the .DIR file changes in the rewritten sizes of listed whole records alone");
  require(result.entriesListed == expected.entriesListed, "the entries listed are counted");
  require(result.bytes == expected.totalBytes, "the area's bytes are the bytes listed");
  if (listing.requestFormat == 'C')
    require(readBytes(inputDir.path() / "okfile.lst") == expected.requestList,
            "one request line for each listed entry inside the area");

  bool closed = false;
  std::string list = readBytes(inputDir.path() / "FILES.lst");
  std::vector<std::string_view> lines = crlfPieces(list, closed);
  require(closed && lines.size() >= 2, "the section ends with ended lines");
  std::string countLine =
      "**** File Count " + qx::groupThousands(expected.entriesListed) + " For A Total of " +
      qx::groupThousands(static_cast<uint64_t>(expected.totalBytes)) + " Bytes ****";
  std::string_view last = lines.back();
  require(last.size() >= countLine.size() &&
              last.substr(last.size() - countLine.size()) == countLine &&
              last.substr(0, last.size() - countLine.size()).find_first_not_of(' ') ==
                  std::string_view::npos,
          "the section closes with its count line");
  require(lines[lines.size() - 2].empty(), "an empty line before the count line");
  return 0;
}
