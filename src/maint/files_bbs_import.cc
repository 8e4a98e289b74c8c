// The FILES.BBS import. files.qdx holds how many lines of Files.BBS have been looked at, and its
// time stamp that of the Files.BBS those lines belong to: the import runs only when the two stamps
// differ, and then looks only at the lines beyond the count, so that descriptions added at the end
// are picked up while the board's own edits of earlier lines are left alone.
#include "maint/files_bbs_import.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "host/day_number.h"
#include "host/dir_entry.h"
#include "host/dir_file.h"
#include "host/dir_name.h"
#include "platform/directory_files.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/file_status.h"
#include "platform/open_rules.h"
#include "platform/record_file.h"
#include "platform/text_reader.h"
#include "platform/work_file.h"

namespace qx {

namespace {

// The fixed columns of a Files.BBS line: the name in 1-12, 13-14 ignored, the description in
// 15-92; anything beyond is not read.
constexpr size_t kNameWidth = 12;
constexpr size_t kDescriptionStart = 14;
constexpr size_t kDescriptionWidth = 78;

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

/// The count in the first line of files.qdx, or nothing when the file is damaged: anything but a
/// decimal number. A work file left empty (a run stopped while writing it) starts again from the
/// first line, which duplicates nothing since every line is matched against the entries already
/// there.
std::optional<uint32_t> readImportedLines(TextReader& workFile) {
  std::string line;
  if (!workFile.readLine(line)) return 0;
  size_t begin = 0;
  size_t end = line.size();
  while (begin < end && isBlankOrTab(line[begin])) ++begin;
  while (end > begin && isBlankOrTab(line[end - 1])) --end;
  uint64_t count = 0;
  for (size_t i = begin; i < end; ++i) {
    char c = line[i];
    if (c < '0' || c > '9') return std::nullopt;
    count = count * 10 + static_cast<uint64_t>(c - '0');
    if (count > UINT32_MAX) return std::nullopt;
  }
  return static_cast<uint32_t>(count);
}

/// What files.qdx keeps after its count while that count is not yet the one of a whole Files.BBS
/// (an import under way, or a last line left waiting): which version of Files.BBS it belongs to,
/// to the nanosecond. Such a files.qdx is never taken for a finished one, whatever the stamps say
/// (a Files.BBS of any date, even one stamped before 1980, may carry any stamp); and a later run
/// that finds the very same version knows nothing has written the file since, so a last line
/// without its end is simply the way the file was saved and is taken as it stands.
std::string versionLine(const FileVersion& version) {
  return std::to_string(version.inode) + " " + std::to_string(version.size) + " " +
         std::to_string(version.modifiedNs);
}

/// files.qdx stands in the area's directory, where callers upload: a link planted at its name is
/// replaced, never written through. Replaced whole, never emptied and rewritten: a run stopped or
/// failing on the way, or a disk that says only at the end that it is full, leaves the count of
/// the last complete import, and the count, the version line and the stamp appear together.
void writeWorkFile(const std::string& workPath, uint32_t importedLines, uint32_t stamp,
                   const std::string& unfinishedIn = {}) {
  std::string temporary = workPath.substr(0, workPath.size() - 1) + "$";
  std::string text = std::to_string(importedLines) + "\r\n";
  if (!unfinishedIn.empty()) text += unfinishedIn + "\r\n";
  replaceFileWith(workPath, temporary, text, stamp);
}

/// The 128-byte blocks of the file a Files.BBS line names, as sizeBlocks stores them, or 0 when
/// it is not to be imported: a name that could reach outside the area's directory, a file that is
/// missing or is not a regular file, or one shorter than a block. Measuring needs no write access,
/// so a file owned by the board's user or marked read-only is imported all the same.
uint16_t blocksOnDisk(std::string_view filePath, std::string_view dirName) {
  std::string name = nameOnDisk(dirName);
  if (name.empty() || !isSafeDataName(name)) return 0;
  uint64_t length = 0;
  if (measureFile(std::string(filePath) + name, length) != 0) return 0;
  return sizeBlocksOf(length);
}

constexpr std::string_view kPartialRecord = ".DIR file ends inside a record";
constexpr std::string_view kTakenAway = ".DIR file taken away during the import";

/// The .DIR file as the import appends to it. Another node may pack the file meanwhile, by writing
/// a new one and renaming it over the old, or by writing what it read back in place and cutting
/// the file there: entries appended after the packer read the file would be in no file the board
/// sees. So after each append the open file is compared with what the path names and with the
/// length it had, and when another file stands there, or this one has shrunk, the file is read
/// again and every entry this import appended that it lacks is appended to it again. Comparing
/// costs a look at the path and at the file for each entry appended; reading the names again
/// happens only after a pack, and once at the end, for a pack in place that left the file as
/// long as it was.
class DirAppends {
 public:
  DirAppends(std::string_view path, OpenRule rule) : path_(path), rule_(rule) {}

  /// Opens the file; the trouble that keeps this import out of it, or none. A file that ends
  /// inside a record is left as it is: new entries behind a piece of a record would be out of
  /// step with every record boundary. No file at the path at all is a pack that moved the old
  /// one aside first: whatever was appended is in the file it moved, and since files.qdx is not
  /// advanced a later run looks at those lines again.
  std::optional<std::string_view> open() {
    int error = dir_.open(path_, kDirEntrySize, kOpenReadWrite, rule_);
    if (error == kFileNotFound) return kTakenAway;
    if (error != 0) throw IoError(error, "opening", path_);
    if (dir_.byteSize() % kDirEntrySize != 0) return kPartialRecord;
    return std::nullopt;
  }

  /// Whether the file holds an entry of the name `key` (as dirNameKey gives it). The names are
  /// read once and then only as far as the file has grown, so they answer each line as a scan of
  /// the whole file would, entries that another node appends meanwhile included.
  bool holds(const std::string& key) {
    readNewNames();
    return names_.count(key) != 0;
  }

  /// Appends `entry`, and follows the file when another node has packed it; the trouble as
  /// open() gives it.
  std::optional<std::string_view> append(const DirEntry& entry) {
    std::array<uint8_t, kDirEntrySize> bytes;
    encodeDirEntry(entry, bytes.data());
    if (!appendRecord(bytes.data())) return kPartialRecord;
    names_.insert(std::string(dirNameKey(entry.fileName.text())));
    appended_.push_back(bytes);
    return follow();
  }

  /// The header count rewritten and the file on the disk, in the file the path names then, which
  /// holds every entry this import appended; the trouble as open() gives it. The file is closed.
  std::optional<std::string_view> finish() {
    for (;;) {
      if (auto trouble = follow()) return trouble;
      // A pack in place that ended as long as the file was shows in no length: the file is read
      // whole once more for the entries this import appended.
      bool missing = false;
      if (auto trouble = appendMissing(missing)) return trouble;
      if (missing) continue;
      rewriteHeaderCount(dir_);
      dir_.sync();
      if (!packed()) break;
    }
    dir_.close();
    return std::nullopt;
  }

 private:
  void readNewNames() {
    DirEntry entry;
    known_ = forEachWholeRecord(dir_, known_, [&](uint64_t index, const uint8_t* bytes) {
      if (index == 0) return;  // the header is never matched
      decodeDirEntry(bytes, entry);
      names_.emplace(dirNameKey(entry.fileName.text()));
    });
  }

  /// Appended, never written at an index counted earlier: another node may have added a record
  /// since the names were read, and it must stay. Nothing is appended behind a piece of a record
  /// another node has left at the end, out of step with every record boundary: false then.
  bool appendRecord(const uint8_t* bytes) {
    const uint64_t size = wholeSize();
    if (size % kDirEntrySize != 0) return false;
    // The first entry of a file without records would otherwise stand where the header belongs.
    if (known_ == 0 && size == 0) {
      uint8_t header[kDirEntrySize];
      encodeDirEntry(DirEntry{}, header);
      dir_.append(header);
    }
    dir_.append(bytes);
    return true;
  }

  /// The file's length, looked at again for a moment while it ends inside a record: another
  /// node's append that crosses a page is seen half done until it is whole, and the run's own
  /// append then goes behind it all the same. Only a piece of a record that stays is one.
  uint64_t wholeSize() {
    uint64_t size = dir_.byteSize();
    for (int look = 0; look < kLooksAtAPartialEnd && size % kDirEntrySize != 0; ++look)
      size = dir_.byteSize();
    return size;
  }
  static constexpr int kLooksAtAPartialEnd = 10000;

  /// Whether another file stands at the path now, or this one is shorter than what was read.
  bool packed() { return !dir_.stillAtItsPath() || dir_.recordCount() < known_; }

  /// Reads the whole file's names afresh and appends every entry of this import it lacks,
  /// setting `missing` when one was; the trouble as open() gives it.
  std::optional<std::string_view> appendMissing(bool& missing) {
    names_.clear();
    known_ = 0;
    readNewNames();
    DirEntry entry;
    for (const auto& bytes : appended_) {
      decodeDirEntry(bytes.data(), entry);
      if (names_.insert(std::string(dirNameKey(entry.fileName.text()))).second) {
        if (!appendRecord(bytes.data())) return kPartialRecord;
        missing = true;
      }
    }
    return std::nullopt;
  }

  std::optional<std::string_view> follow() {
    while (packed()) {
      if (!dir_.stillAtItsPath()) {
        if (auto trouble = open()) return trouble;
      }
      bool missing = false;
      if (auto trouble = appendMissing(missing)) return trouble;
    }
    return std::nullopt;
  }

  std::string path_;
  OpenRule rule_;
  RecordFile dir_;
  std::unordered_set<std::string> names_;
  uint64_t known_ = 0;  ///< records whose names are in names_
  std::vector<std::array<uint8_t, kDirEntrySize>> appended_;
};

/// Runs `write` on files.qdx. A work file that cannot be made (a read-only disk or directory) is
/// the area's trouble, not the run's: its report is returned. A full disk ends the run.
template <typename Write>
std::optional<std::string> workFileTrouble(Write write) {
  try {
    write();
    return std::nullopt;
  } catch (const IoError& error) {
    if (error.code() == kDiskWriteError) throw;
    return ioErrorReport(error);
  }
}

ImportResult skipped(std::string reason) {
  return {ImportResult::Outcome::kSkipped, std::move(reason)};
}

/// A validated entry uploaded today. The fields for the host (hostWord, hostByte, tailByte) are 0.
DirEntry newEntry(Clock& clock, std::string_view uploaderName, const std::string& name,
                  std::string_view description, uint16_t blocks) {
  DirEntry entry;
  entry.fileName.assign(name);
  entry.description.assign(description);
  entry.sizeBlocks = blocks;
  entry.uploader.assign(uploaderName);
  entry.dateText.assign(shortDateText(clock));
  entry.dayNumber = todayDayNumber(clock);
  return entry;
}

}  // namespace

ImportResult importFilesBbs(ImportProgress& progress, Clock& clock,
                            std::string_view uploaderName, std::string_view filePath,
                            std::string_view dirPath, OpenRule dirRule) {
  const std::string bbsPath = std::string(filePath) + "Files.BBS";
  const std::string workPath = std::string(filePath) + "files.qdx";

  // Both stand where callers upload: a link there could hand the run any file of the host to
  // publish in the lists. Files.BBS is read through the one opening its stamp and version are
  // taken from: another file renamed to its name meanwhile is not mixed in.
  TextReader bbs;
  if (bbs.open(bbsPath, OpenRule::kRefuseLinks) != 0) return {};
  TextReader workFile;
  uint32_t importedLines = 0;
  std::string unfinishedIn;
  bool workFileNew = workFile.open(workPath, OpenRule::kRefuseLinks) != 0;
  if (!workFileNew) {
    std::optional<uint32_t> count = readImportedLines(workFile);
    if (!count) return skipped("files.qdx holds no line count");
    importedLines = *count;
    workFile.readLine(unfinishedIn);
  }
  const uint32_t bbsStamp = bbs.stamp();
  const FileVersion bbsVersion = bbs.version();
  const uint32_t workStamp = workFileNew ? 0 : workFile.stamp();
  workFile.close();
  if (!workFileNew && unfinishedIn.empty() && bbsStamp == workStamp) return {};
  const std::string thisVersion = versionLine(bbsVersion);
  const bool unchangedSinceLastLook = unfinishedIn == thisVersion;
  // Day numbers before the board's first day wrap round to ones far in the future: entries so
  // dated would stay new for a century and more.
  if (clockBeforeDayOne(clock)) return {ImportResult::Outcome::kClockBeforeDayOne, {}};
  // Until the import is complete, files.qdx must not look finished, or a run stopped on the way
  // would leave it so and the next run would import nothing: one there already has another
  // stamp or its version line; one made now is made first, unfinished, so that an area whose
  // files.qdx cannot be made (a read-only disc) is skipped before anything is appended to its
  // .DIR file.
  std::optional<std::string> trouble = workFileTrouble([&] {
    if (workFileNew) writeWorkFile(workPath, 0, bbsStamp ^ 1, thisVersion);
  });
  if (trouble) return skipped(*trouble);

  progress.showImporting();

  DirAppends dir(dirPath, dirRule);
  if (auto dirTrouble = dir.open()) return skipped(std::string(*dirTrouble));

  uint32_t lineCount = 0;
  bool lastLineWaits = false;
  std::string line;
  // A last line without its end may be one an upload tool is still writing: it is neither
  // imported cut short nor counted, so that a later run takes it whole, or as it stands once
  // the file has stayed unchanged from one run to the next.
  auto nextLine = [&] {
    if (!bbs.readLine(line)) return false;
    lastLineWaits = !bbs.lineEnded() && !unchangedSinceLastLook;
    if (lastLineWaits) return false;
    ++lineCount;
    return true;
  };
  while (lineCount < importedLines && nextLine()) {
  }
  while (nextLine()) {
    std::string_view text(line);
    std::string name = toDirName(text.substr(0, std::min(kNameWidth, text.size())));
    if (dir.holds(std::string(dirNameKey(name)))) continue;
    uint16_t blocks = blocksOnDisk(filePath, name);
    if (blocks == 0) continue;
    std::string_view description =
        text.size() > kDescriptionStart ? text.substr(kDescriptionStart, kDescriptionWidth) : "";
    if (auto dirTrouble = dir.append(newEntry(clock, uploaderName, name, description, blocks)))
      return skipped(std::string(*dirTrouble));
  }
  if (auto dirTrouble = dir.finish()) return skipped(std::string(*dirTrouble));

  // A line left waiting is looked at again by the next run even when Files.BBS is finished in
  // the same two seconds and so keeps its stamp.
  trouble = workFileTrouble([&] {
    if (lastLineWaits)
      writeWorkFile(workPath, lineCount, bbsStamp ^ 1, thisVersion);
    else
      writeWorkFile(workPath, lineCount, bbsStamp);
  });
  if (trouble) return skipped(*trouble);
  return {ImportResult::Outcome::kImported, {}};
}

}  // namespace qx
