// The list archive's own entry. Callers browsing the list area should see the list archive as a
// file uploaded today with its current size, so every entry named like it is rewritten in place;
// no entry is ever created.
#include "maint/list_entry_refresh.h"

#include <cstdint>
#include <optional>
#include <string>

#include "host/area_record.h"
#include "host/day_number.h"
#include "host/dir_entry.h"
#include "host/dir_file.h"
#include "host/dir_name.h"
#include "host/system_record.h"
#include "platform/directory_files.h"
#include "platform/dos_error.h"
#include "platform/open_rules.h"
#include "platform/record_file.h"

namespace qx {

namespace {

/// Rewrites every entry (records 1 on) whose name is exactly `entryName` with today's date and the
/// size of `archivePath`. The archive is measured when the first entry matches, so a missing one
/// ends the run before that entry is written, and goes unnoticed when nothing names it.
void refreshEntries(RecordFile& dir, const std::string& entryName, const std::string& archivePath,
                    Clock& clock) {
  std::optional<uint16_t> archiveBlocks;
  DirEntry entry;
  // A partial record at the end is not an entry; it is left as it is.
  forEachWholeRecord(dir, 0, [&](uint64_t index, const uint8_t* record) {
    if (index == 0) return;
    decodeDirEntry(record, entry);
    if (entry.fileName.text() != entryName) return;
    // The walk's bytes may have been read a whole buffer earlier.
    uint8_t current[kDirEntrySize];
    if (!readEntryStillNamed(dir, index, entryName, current)) return;
    decodeDirEntry(current, entry);
    entry.dateText.assign(shortDateText(clock));
    entry.dayNumber = todayDayNumber(clock);
    if (!archiveBlocks) {
      // Measured, not opened: an archive left read-only by its archiver or umask is as new.
      uint64_t archiveLength = 0;
      int error = measureFile(archivePath, archiveLength);
      if (error != 0) throw IoError(error, "opening", archivePath);
      archiveBlocks = sizeBlocksOf(archiveLength);
    }
    entry.sizeBlocks = *archiveBlocks;
    encodeDirEntry(entry, current);
    dir.seek(index);
    dir.write(current);
  });
}

}  // namespace

ListArea findListArea(std::string_view tablePath, std::string_view listAreaName,
                      std::string_view fallbackDir, const SystemRecord& system) {
  std::string filePath(fallbackDir);
  AreaTable table(tablePath);
  AreaRecord area;
  while (table.next(area)) {
    // The last match wins, as the board itself would find it last.
    if (area.dirName.text() == listAreaName) filePath = area.filePath.text();
  }

  // Stored directories end in a backslash, which the copy puts back between directory and name;
  // a path stored without one keeps its last letter.
  ListArea listArea;
  listArea.dir = filePath;
  char last = listArea.dir.empty() ? '\0' : listArea.dir.back();
  if (last == '\\' || last == '/') listArea.dir.pop_back();
  listArea.dirFile = resolveDirName(listAreaName, listArea.dir + "\\", system);
  listArea.dirFileRule = dirFileOpenRule(listAreaName);
  return listArea;
}

void openListDirFile(RecordFile& dir, std::string_view dirFilePath, OpenRule dirRule) {
  dir.openOrThrow(dirFilePath, kDirEntrySize, kOpenReadWrite, dirRule);
}

bool refreshListEntries(RecordFile& dir, std::string_view compression,
                        const std::vector<ListArchive>& archives, Clock& clock) {
  // A day number before the first wraps to one decades ahead: the archive would stay new.
  if (!archives.empty() && clockBeforeDayOne(clock)) return false;
  for (const ListArchive& archive : archives)
    refreshEntries(dir, listEntryName(archive.listName, compression), archive.path, clock);
  return true;
}

}  // namespace qx
