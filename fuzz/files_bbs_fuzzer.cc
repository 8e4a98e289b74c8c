// The FILES.BBS import on any Files.BBS, into a small .DIR file of an area whose directory holds
// files of every kind the import meets. The target works out which lines must become entries
// (a file in the area, one block or more, not yet listed) and holds the import to it:
// the old records untouched, the new ones as the lines describe them, the header's count, the
// work file's line count and time stamp, and a second run that finds nothing to do (or, when the
// last line has no end, finds only that line waiting again).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "board/board_writer.h"
#include "fuzz_inputs.h"
#include "fuzz_support.h"
#include "host/dir_entry.h"
#include "host/dir_name.h"
#include "maint/files_bbs_import.h"
#include "platform/dos_stamp.h"
#include "platform/open_rules.h"
#include "platform/text_reader.h"

namespace qx::fuzz {
namespace {

constexpr std::string_view kUploader = "Harbour Master of the Northern Quays, Esq.";
/// The fixed clock's date, 15 March 1993, as the import stamps new entries.
constexpr std::string_view kTodayText = "03/15/93";
constexpr uint16_t kTodayNumber = 2996;

std::string existingDir() {
  board::EntrySpec present;
  present.name = "clubcalc.zip";
  present.description = "Listed already, on disk as well";
  present.sizeBlocks = 15;
  board::EntrySpec gone;
  gone.name = "gone.zip";
  gone.description = "Listed, but gone from the disk";
  gone.sizeBlocks = 40;
  std::vector<uint8_t> bytes = board::dirFileBytes({present, gone});
  return std::string(bytes.begin(), bytes.end());
}

struct NewEntry {
  std::string name;
  std::string description;
  uint16_t blocks;
};

struct Expected {
  std::vector<NewEntry> entries;
  uint32_t lines = 0;
  bool lastLineWaits = false;  ///< a last line without its end, left for a later run
};

/// Files.BBS is a file of the area as well, and a line may name it.
int64_t bytesOnDisk(std::string_view diskName, size_t filesBbsBytes) {
  constexpr std::string_view kFilesBbs = "FILES.BBS";
  bool isFilesBbs = diskName.size() == kFilesBbs.size();
  for (size_t i = 0; i < diskName.size() && isFilesBbs; ++i) {
    char c = diskName[i];
    isFilesBbs = (c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c) == kFilesBbs[i];
  }
  return isFilesBbs ? static_cast<int64_t>(filesBbsBytes) : bytesOfAreaFile(diskName);
}

Expected expectedImport(const std::string& dir, size_t filesBbsBytes) {
  Expected expected;
  std::set<std::string> names;
  for (size_t at = kDirEntrySize; at + kDirEntrySize <= dir.size(); at += kDirEntrySize) {
    DirEntry entry;
    decodeDirEntry(reinterpret_cast<const uint8_t*>(dir.data() + at), entry);
    names.emplace(dirNameKey(entry.fileName.text()));
  }
  TextReader bbs;
  if (bbs.open("AREA\\FILES.BBS") != 0) return expected;
  std::string line;
  while (bbs.readLine(line)) {
    if (!bbs.lineEnded()) {
      expected.lastLineWaits = true;
      break;
    }
    ++expected.lines;
    std::string name = toDirName(std::string_view(line).substr(0, 12));
    std::string key(dirNameKey(name));
    if (names.count(key) != 0) continue;
    int64_t bytes = bytesOnDisk(nameOnDisk(name), filesBbsBytes);
    if (bytes < 128) continue;
    std::string description = line.size() > 14 ? line.substr(14, 78) : std::string();
    expected.entries.push_back({name, description, static_cast<uint16_t>(bytes / 128)});
    names.insert(key);
  }
  return expected;
}

void checkDir(const std::string& before, const std::string& after, const Expected& expected) {
  size_t records = before.size() / kDirEntrySize + expected.entries.size();
  require(after.size() == records * kDirEntrySize, "one whole record for each new entry");
  for (size_t i = 0; i < before.size(); ++i) {
    bool count = i == dir_entry_offset::kSizeBlocks || i == dir_entry_offset::kSizeBlocks + 1;
    require(count || after[i] == before[i], "old records keep every byte but the header count");
  }
  DirEntry header;
  decodeDirEntry(reinterpret_cast<const uint8_t*>(after.data()), header);
  require(header.sizeBlocks == records - 1, "the header counts the entries");
  for (size_t i = 0; i < expected.entries.size(); ++i) {
    DirEntry entry;
    decodeDirEntry(
        reinterpret_cast<const uint8_t*>(after.data() + before.size() + i * kDirEntrySize), entry);
    const NewEntry& want = expected.entries[i];
    require(entry.fileName.text() == want.name, "a new entry's name");
    require(entry.description.text() == want.description, "a new entry's description");
    require(entry.sizeBlocks == want.blocks, "a new entry's size in blocks");
    require(entry.uploader.text() == kUploader.substr(0, 36), "the uploader, cut to 36");
    require(entry.dateText.text() == kTodayText && entry.dayNumber == kTodayNumber,
            "a new entry is dated today");
    require(entry.entryFlags == 0 && entry.hostWord == 0 && entry.tailByte == 0,
            "a new entry is validated, its host fields 0");
  }
}

/// The panel is not looked at here.
class NoProgress : public ImportProgress {
 public:
  void showImporting() override {}
};

}  // namespace
}  // namespace qx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qx::fuzz;
  InputDir inputDir;
  layOutAreaFiles(inputDir.path());
  fs::create_directories(inputDir.path() / "DATA");
  const std::string before = existingDir();
  const fs::path dirFile = inputDir.path() / "DATA" / "AREA.DIR";
  writeBytes(dirFile, before);
  writeBytes(inputDir.path() / "AREA" / "FILES.BBS", asText(data, size));
  Expected expected = expectedImport(before, size);

  NoProgress progress;
  qx::ImportResult imported;
  bool ended = runToProperEnd([&] {
    imported = qx::importFilesBbs(progress, fixedClock(), kUploader, kAreaDir, "DATA\\AREA.DIR",
                                  qx::OpenRule::kFollowLinks);
  });
  require(ended, "any Files.BBS is imported to its end");
  require(imported.outcome == qx::ImportResult::Outcome::kImported,
          "a Files.BBS never looked at is imported");

  std::string after = readBytes(dirFile);
  checkDir(before, after, expected);
  // A waiting line adds the version of Files.BBS it waits in, on a line of its own.
  const std::string work = readBytes(inputDir.path() / "AREA" / "files.qdx");
  require(work.starts_with(std::to_string(expected.lines) + "\r\n") &&
              std::count(work.begin(), work.end(), '\n') == (expected.lastLineWaits ? 2 : 1),
          "files.qdx holds the line count of Files.BBS");
  require((qx::fileStamp("AREA\\files.qdx") == qx::fileStamp("AREA\\FILES.BBS")) !=
              expected.lastLineWaits,
          "files.qdx carries the stamp of Files.BBS, unless a line waits");

  qx::ImportResult again;
  ended = runToProperEnd([&] {
    again = qx::importFilesBbs(progress, fixedClock(), kUploader, kAreaDir, "DATA\\AREA.DIR",
                               qx::OpenRule::kFollowLinks);
  });
  require(ended && (again.outcome == qx::ImportResult::Outcome::kImported) ==
                       expected.lastLineWaits,
          "an unchanged Files.BBS is looked at again only for a line that waits");
  std::string afterAgain = readBytes(dirFile);
  if (!expected.lastLineWaits) {
    require(afterAgain == after, "nor is the .DIR file touched");
  } else {
    // The waiting line of a file that stayed as it was is taken as it stands: at most its own
    // entry is added behind the others, and the count and stamp say the file is done.
    size_t added = afterAgain.size() - after.size();
    require(afterAgain.size() >= after.size() && (added == 0 || added == qx::kDirEntrySize) &&
                (after.size() <= qx::kDirEntrySize ||
                 afterAgain.compare(qx::kDirEntrySize, after.size() - qx::kDirEntrySize, after,
                                    qx::kDirEntrySize) == 0),
            "a waiting line of an unchanged Files.BBS adds at most its own entry");
    require(readBytes(inputDir.path() / "AREA" / "files.qdx") ==
                std::to_string(expected.lines + 1) + "\r\n",
            "and is counted");
    require(qx::fileStamp("AREA\\files.qdx") == qx::fileStamp("AREA\\FILES.BBS"),
            "and files.qdx then carries the stamp of Files.BBS");
  }
  return 0;
}
