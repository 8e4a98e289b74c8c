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
#include "platform/platform.h"
#include "run/run_state.h"

namespace qx {

namespace {

constexpr size_t kListNameWidth = 8;

/// Rewrites every entry (records 1 on) whose name is exactly `entryName` with today's date and the
/// size of `archivePath`. The archive is measured when the first entry matches, so a missing one
/// ends the run before that entry is written, and goes unnoticed when nothing names it.
void refreshEntries(RecordFile& dir, const std::string& entryName, const std::string& archivePath,
                    int openMode) {
  std::optional<uint16_t> archiveBlocks;
  uint8_t bytes[kDirEntrySize];
  DirEntry entry;
  // A partial record at the end is not an entry; it is left as it is.
  const uint64_t records = dir.recordCount();
  dir.seek(0);
  for (uint64_t index = 0; index < records; ++index) {
    dir.readRecord(bytes);
    if (index == 0) continue;
    decodeDirEntry(bytes, entry);
    if (entry.fileName.text() != entryName) continue;
    entry.dateText.assign(shortDateText());
    entry.dayNumber = todayDayNumber();
    if (!archiveBlocks) {
      RecordFile archive;
      archive.openOrThrow(archivePath, 1, openMode);
      archiveBlocks = sizeBlocksOf(archive.byteSize());
    }
    entry.sizeBlocks = *archiveBlocks;
    encodeDirEntry(entry, bytes);
    dir.seek(index);
    dir.write(bytes);
  }
}

void refreshPass(RunState& run, std::string_view listName, bool refresh) {
  const RunOptions& options = run.options;
  RecordFile dir;
  dir.openOrThrow(run.listAreaDirFile, kDirEntrySize, run.recordOpenMode);
  if (!refresh) return;
  std::string archivePath = std::string(listName) + "." + options.compression;
  refreshEntries(dir, listEntryName(listName, options.compression), archivePath,
                 run.recordOpenMode);
}

}  // namespace

std::string listEntryName(std::string_view listName, std::string_view compression) {
  std::string name = asciiUpper(listName);
  if (name.size() < kListNameWidth) name.resize(kListNameWidth, ' ');
  name += '.';
  name += compression;
  return name;
}

void findListArea(RunState& run) {
  RecordFile table;
  table.openOrThrow(areaTablePath(run.system), kAreaRecordSize, run.recordOpenMode);
  uint8_t bytes[kAreaRecordSize];
  AreaRecord area;
  while (!table.atEnd()) {
    table.readRecord(bytes);
    decodeAreaRecord(bytes, area);
    // The last match wins, as the board itself would find it last.
    if (area.dirName.text() == run.options.listAreaName)
      run.currentAreaDir = std::string(area.filePath.text());
  }
  table.close();

  // Stored directories end in a backslash, which the copy puts back between directory and name;
  // a path stored without one keeps its last letter.
  run.listAreaDir = run.currentAreaDir;
  char last = run.listAreaDir.empty() ? '\0' : run.listAreaDir.back();
  if (last == '\\' || last == '/') run.listAreaDir.pop_back();
  run.listAreaDirFile =
      resolveDirName(run.options.listAreaName, run.listAreaDir + "\\", run.system);
}

void refreshListEntries(RunState& run) {
  const RunOptions& options = run.options;
  bool refresh = isYes(options.refreshListEntry);
  refreshPass(run, options.listName, refresh);
  if (refresh && isYes(options.makeNewList)) refreshPass(run, options.newListName, true);
}

}  // namespace qx
