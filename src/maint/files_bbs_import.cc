// The FILES.BBS import. files.qdx holds how many lines of Files.BBS have been looked at, and its
// time stamp that of the Files.BBS those lines belong to: the import runs only when the two stamps
// differ, and then looks only at the lines beyond the count, so that descriptions added at the end
// are picked up while the board's own edits of earlier lines are left alone.
#include "maint/files_bbs_import.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "host/day_number.h"
#include "host/dir_entry.h"
#include "host/dir_file.h"
#include "host/dir_name.h"
#include "platform/platform.h"

namespace qx {

namespace {

// The fixed columns of a Files.BBS line: the name in 1-12, 13-14 ignored, the description in
// 15-92; anything beyond is not read.
constexpr size_t kNameWidth = 12;
constexpr size_t kDescriptionStart = 14;
constexpr size_t kDescriptionWidth = 78;

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

/// The count in the first line of files.qdx. A work file left empty (a run stopped while writing
/// it) starts again from the first line, which duplicates nothing since every line is matched
/// against the entries already there; anything but a decimal number means the file is damaged.
uint32_t readImportedLines(TextReader& workFile, const std::string& workPath) {
  std::string line;
  if (!workFile.readLine(line)) return 0;
  size_t begin = 0;
  size_t end = line.size();
  while (begin < end && isBlankOrTab(line[begin])) ++begin;
  while (end > begin && isBlankOrTab(line[end - 1])) --end;
  uint64_t count = 0;
  for (size_t i = begin; i < end; ++i) {
    char c = line[i];
    if (c < '0' || c > '9') throw IoError(kReadPastEnd, "reading", workPath);
    count = count * 10 + static_cast<uint64_t>(c - '0');
    if (count > UINT32_MAX) throw IoError(kReadPastEnd, "reading", workPath);
  }
  return static_cast<uint32_t>(count);
}

/// files.qdx stands in the area's directory, where callers upload: a link planted at its name is
/// replaced, never written through.
void writeWorkFile(const std::string& workPath, uint32_t importedLines) {
  // Replaced whole, never emptied and rewritten: a run stopped or failing on the way, or a disk
  // that says only at the end that it is full, leaves the count of the last complete import.
  std::string temporary = workPath.substr(0, workPath.size() - 1) + "$";
  replaceFileWith(workPath, temporary, std::to_string(importedLines) + "\r\n");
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

/// Adds the names of the records from `known` to the end of the file to `names` (entries only:
/// the header is never matched), as dirNameKey gives them, and moves `known` past them. Read once
/// at the start and then only as far as the file has grown, the names answer each line as a scan
/// of the whole file would, entries that another node appends meanwhile included.
void readNewNames(RecordFile& dir, uint64_t& known, std::unordered_set<std::string>& names) {
  DirEntry entry;
  known = forEachWholeRecord(dir, known, [&](uint64_t index, const uint8_t* bytes) {
    if (index == 0) return;
    decodeDirEntry(bytes, entry);
    names.emplace(dirNameKey(entry.fileName.text()));
  });
}

void appendEntry(RecordFile& dir, const DirEntry& entry) {
  uint8_t bytes[kDirEntrySize];
  encodeDirEntry(entry, bytes);
  dir.append(bytes);
}

/// A validated entry uploaded today. The fields for the host (hostWord, hostByte, tailByte) are 0.
DirEntry newEntry(std::string_view uploaderName, const std::string& name,
                  std::string_view description, uint16_t blocks) {
  DirEntry entry;
  entry.fileName.assign(name);
  entry.description.assign(description);
  entry.sizeBlocks = blocks;
  entry.uploader.assign(uploaderName);
  entry.dateText.assign(shortDateText());
  entry.dayNumber = todayDayNumber();
  return entry;
}

}  // namespace

bool importFilesBbs(ImportProgress& progress, std::string_view uploaderName,
                    std::string_view filePath, std::string_view dirPath, OpenRule dirRule) {
  const std::string bbsPath = std::string(filePath) + "Files.BBS";
  const std::string workPath = std::string(filePath) + "files.qdx";

  TextReader bbs;
  if (bbs.open(bbsPath) != 0) return false;
  TextReader workFile;
  uint32_t importedLines = 0;
  // A work file made just now may get the stamp of a Files.BBS written in the same two seconds;
  // that Files.BBS has never been looked at all the same.
  bool workFileNew = workFile.open(workPath) != 0;
  if (workFileNew) {
    writeWorkFile(workPath, 0);
  } else {
    importedLines = readImportedLines(workFile, workPath);
  }
  const uint32_t bbsStamp = fileStamp(bbsPath);
  const uint32_t workStamp = fileStamp(workPath);
  bbs.close();
  workFile.close();
  if (!workFileNew && bbsStamp == workStamp) return false;
  // Until the import is complete, files.qdx must not carry the stamp of Files.BBS, or a run
  // stopped on the way would leave it looking finished and the next run would import nothing.
  // Only a work file made just now can have it; it gets a stamp two seconds off instead.
  if (workStamp == bbsStamp) setFileStamp(workPath, bbsStamp ^ 1);

  bbs.openOrThrow(bbsPath);
  progress.showImporting();

  RecordFile dir;
  dir.openOrThrow(dirPath, kDirEntrySize, kOpenReadWrite, dirRule);
  // New entries go at the end; after a partial record they would be out of step with every
  // record boundary, so a damaged file is left as it is.
  if (dir.byteSize() % kDirEntrySize != 0)
    throw IoError(kReadPastEnd, "reading", std::string(dirPath));
  std::unordered_set<std::string> names;
  uint64_t records = 0;

  uint32_t lineCount = 0;
  std::string line;
  while (lineCount < importedLines && bbs.readLine(line)) ++lineCount;
  while (bbs.readLine(line)) {
    ++lineCount;
    std::string_view text(line);
    std::string name = toDirName(text.substr(0, std::min(kNameWidth, text.size())));
    readNewNames(dir, records, names);
    std::string key(dirNameKey(name));
    if (names.count(key) != 0) continue;
    uint16_t blocks = blocksOnDisk(filePath, name);
    if (blocks == 0) continue;
    std::string_view description =
        text.size() > kDescriptionStart ? text.substr(kDescriptionStart, kDescriptionWidth) : "";
    // The first entry of a file without records would otherwise stand where the header belongs.
    if (records == 0 && dir.recordCount() == 0) appendEntry(dir, DirEntry{});
    // Appended, never written at an index counted earlier: another node may have added a record
    // since the names were read, and it must stay.
    appendEntry(dir, newEntry(uploaderName, name, description, blocks));
    names.insert(std::move(key));
  }
  bbs.close();

  rewriteHeaderCount(dir);
  dir.close();

  writeWorkFile(workPath, lineCount);
  setFileStamp(workPath, bbsStamp);
  return true;
}

}  // namespace qx
