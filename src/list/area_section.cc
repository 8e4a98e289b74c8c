// One area's listing: its .DIR file walked record by record, with the skip rules, the optional
// size confirmation and directory update, each listed entry handed to the outputs, and the task
// bar.
#include "list/area_section.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>

#include "host/day_number.h"
#include "host/dir_entry.h"
#include "host/dir_file.h"
#include "host/dir_name.h"
#include "list/listing_output.h"
#include "platform/directory_files.h"
#include "platform/dos_error.h"
#include "platform/record_file.h"

namespace qx {

namespace {

/// Today's day number is taken again after this many records. Its only use is the new-file test,
/// whose answer can change only at midnight: a run that lists across midnight still takes the new
/// date within a few thousand records (a millisecond of work), without a clock read per entry.
constexpr uint64_t kRecordsPerClockRead = 4096;

/// The most entries handed to the outputs at a time: a few kilobytes, which stay in the
/// processor's nearest cache while each output goes through them.
constexpr size_t kRunEntries = 32;

/// The most times an area's task bar is told of the count: once a whole percentage of the file,
/// which is as fine as the bar shows it (its percentage, and its cells of four).
constexpr uint64_t kProgressSteps = 100;

/// Only the sign and zero-ness of entrySize matter to the entry lines; a file of 2 GiB or more
/// must still count as present.
int32_t entrySizeOf(int64_t bytes) {
  return static_cast<int32_t>(std::min<int64_t>(bytes, std::numeric_limits<int32_t>::max()));
}

/// Measures the listed file on disk: 0 with its length, 2 when it is missing (or its stored name
/// would reach outside the area's directory), another DOS number when the area's directory itself
/// cannot be reached.
int measureListedFile(DirectoryFiles& areaFiles, const NameOnDisk& name, uint64_t& length) {
  length = 0;
  if (!name.isSafe()) return kFileNotFound;
  return areaFiles.measure(name.text(), length);
}

/// Writes a confirmed size back into record `index`, which held `fileName` when it was listed.
/// Other nodes edit and pack the file while the run works, so only the size field is written,
/// and only into a record that is still there and still names the file: the rest of the record
/// may have changed since it was read, and a record gone or moved is left to whoever changed it.
void writeBackSize(RecordFile& dirFile, uint64_t index, std::string_view fileName,
                   uint16_t blocks) {
  uint8_t current[kDirEntrySize];
  if (!readEntryStillNamed(dirFile, index, fileName, current)) return;
  uint8_t field[2];
  writeWord(field, blocks);
  dirFile.writeField(index, dir_entry_offset::kSizeBlocks, field, sizeof field);
}

/// Hands `entries` to every output in their order.
void handEntries(ListingOutputs outputs, std::span<const ListedEntry> entries) {
  for (ListingOutput* output : outputs) output->listEntries(entries);
}

}  // namespace

AreaResult listArea(const ListOptions& options, ListingOutputs outputs, AreaProgress& progress,
                    Clock& clock, const ListedArea& area, RecordFile& dirFile) {
  // The options as values of the walk's own: each entry's bytes are copied into place, and the
  // compiler must take any byte copied for one of the options, read again after every copy.
  const ListOptions listing = options;
  // The task bar measures against the file as it was opened; entries another node appends
  // meanwhile are listed all the same.
  uint64_t recordsInFile = std::max<uint64_t>(dirFile.recordCountAtOpen(), 1);
  // The bar is told of the count in steps of a hundredth of the file at most, so that it skips no
  // whole percentage where the eye could see one, without a division and a call through the
  // panel for each entry. Where no size is looked up on the disk, a run's worth of entries takes
  // a microsecond or two, and the bar is told at most once a run: an area of a hundred entries
  // would otherwise make a hundred calls to move the bar through a hundred states no one sees.
  const size_t runLimit = listing.confirmSizes ? 1 : kRunEntries;
  const uint64_t progressStep = std::max<uint64_t>(recordsInFile / kProgressSteps, runLimit);
  uint64_t nextProgressAt = 0;

  // Counters wider than the board's own 16 bits: an area may hold more than 65,535 entries,
  // and a wrapped record index would rewrite the wrong record.
  uint64_t listedCounter = 0;
  uint64_t recordIndex = 0;
  int64_t areaTotal = 0;
  std::string_view areaDir = area.filePath;
  // The area's directory, mapped onto the host once for all the sizes confirmed in it.
  std::optional<DirectoryFiles> areaFiles;
  if (listing.confirmSizes) areaFiles.emplace(areaDir);
  // A record cut short keeps the previous record's bytes, as read, after the ones read, and is
  // handled as it stands. Whole records are looked at where they stand in the file's buffer;
  // `asRead` is the last one as read, copied into `record` before anything can change it there.
  uint8_t record[kDirEntrySize] = {};
  const uint8_t* asRead = record;
  auto keepAsRead = [&] {
    if (asRead != record) std::memcpy(record, asRead, kDirEntrySize);
    asRead = record;
  };

  // Entries go to the outputs a run at a time. Those of a run are looked at where the file's
  // buffer holds them, or in `record`: the run is handed on before the buffer is read again,
  // which is the only time `record` is overwritten too. With the sizes confirmed each entry goes
  // on by itself: a size written back copies its record into `record` first, and a file measured
  // costs far more than a call.
  std::array<ListedEntry, kRunEntries> run;
  for (ListedEntry& listed : run) listed.area = &area;
  size_t inRun = 0;
  auto handRun = [&] {
    if (inRun > 0) handEntries(outputs, std::span<const ListedEntry>(run.data(), inRun));
    inRun = 0;
  };

  // A record cut short is the last one the walk handles: bytes another node adds behind it
  // meanwhile would be read out of step with the record boundaries.
  bool lastRecord = false;
  bool unreachableShown = false;
  uint16_t today = 0;
  uint64_t recordsRead = 0;
  // The whole records the file's buffer holds are taken a stretch at a time.
  std::span<const uint8_t> buffered;
  while (!lastRecord) {
    if (buffered.empty()) buffered = dirFile.nextBufferedRecords();
    const uint8_t* bytes = buffered.data();
    size_t got = kDirEntrySize;
    if (!buffered.empty()) {
      buffered = buffered.subspan(kDirEntrySize);
    } else {
      // The read finds the end itself: a look at the file's length first would cost a call of
      // its own for every area.
      handRun();
      keepAsRead();
      got = dirFile.readNext(record);
      bytes = record;
      if (got == 0) break;
    }
    asRead = bytes;
    if (recordsRead++ % kRecordsPerClockRead == 0) today = todayDayNumber(clock);
    bool whole = got == kDirEntrySize;
    if (!whole) {
      progress.showCorruptDirFile();
      lastRecord = true;
    }
    if (listedCounter == 0) {
      listedCounter = 1;  // the header record
      continue;
    }
    ++recordIndex;

    ListedEntry& listed = run[inRun];
    listed.record = bytes;
    listed.entryChanged();
    listed.sizeBlocks = readWord(bytes + dir_entry_offset::kSizeBlocks);
    listed.dayNumber = readWord(bytes + dir_entry_offset::kDayNumber);
    if (listed.sizeBlocks == 0 && !listing.listOffline) continue;
    if ((bytes[dir_entry_offset::kEntryFlags] & kEntryNotValidated) != 0 &&
        !listing.listNonValidated)
      continue;

    int64_t size = int64_t{listed.sizeBlocks} * kBlockBytes;
    listed.entrySize = listed.sizeBlocks;
    listed.sizeBytes = size;

    if (listedCounter >= nextProgressAt) {
      progress.showTaskProgress(static_cast<double>(listedCounter) /
                                static_cast<double>(recordsInFile) * 100);
      nextProgressAt = listedCounter + progressStep;
    }
    if (!listing.confirmSizes) areaTotal += listed.sizeBlocks;

    // The mailer would serve a file through another user's link: with the sizes confirmed, such
    // an entry is not offered.
    listed.offered = true;
    if (listing.confirmSizes) {
      uint64_t length = 0;
      int measured = measureListedFile(*areaFiles, listed.name(), length);
      listed.offered = !areaFiles->measuredForeignLink();
      size = measured == 0 ? static_cast<int64_t>(length) : 0;
      // Only a file found, or known to be missing, has a size to write back. When the area's
      // directory cannot be reached nothing is known of its files: they are listed as missing,
      // but their entries are left as they are, or one night without a drive would mark the
      // whole area offline for good. An empty directory, a share not mounted, counts as one
      // not reached.
      bool sizeKnown = measured == 0 || measured == kFileNotFound;
      if (!sizeKnown && !unreachableShown) {
        progress.showUnreachableDirectory(areaDir);
        unreachableShown = true;
      }
      areaTotal += size;
      listed.entrySize = entrySizeOf(size);
      listed.sizeBytes = size;

      // A record cut short is not written back: that would fill it up with the previous
      // record's bytes and hide the damage the alarm has just reported. A record whose size
      // is right already is left alone: rewriting it would change no byte of the file.
      uint16_t blocks = sizeBlocksOf(static_cast<uint64_t>(size));
      if (listing.updateDir && whole && sizeKnown && blocks != listed.sizeBlocks) {
        listed.sizeBlocks = blocks;  // the new-files list shows the size written back
        keepAsRead();                // the write goes into the file's buffer too
        listed.record = asRead;
        writeBackSize(dirFile, recordIndex, listed.fileName(), blocks);
      }
    }

    listed.isNew = static_cast<uint16_t>(listed.dayNumber + listing.newDays) > today;
    if (++inRun == runLimit) handRun();
    ++listedCounter;
  }
  handRun();

  AreaResult result;
  result.entriesListed = listedCounter > 0 ? listedCounter - 1 : 0;
  result.bytes = listing.confirmSizes ? areaTotal : areaTotal * kBlockBytes;
  result.dirFileListed = true;
  dirFile.close();
  return result;
}

}  // namespace qx
