// The area pass: every record of the area table in file order, after a first pass that counts the
// areas to list so that the total bar can move.
#include "run/area_pass.h"

#include <cstdint>
#include <string>

#include "host/area_record.h"
#include "host/dir_entry.h"
#include "list/area_heading.h"
#include "list/area_section.h"
#include "list/request_list.h"
#include "maint/files_bbs_import.h"
#include "platform/platform.h"
#include "run/run_state.h"
#include "run/status_panel.h"

namespace qx {

namespace {

constexpr std::string_view kMissingDirFile = "MISSING DIR FILE !!!";
constexpr int kMissingDirPauseMs = 3000;

/// Reads the next whole area record; a table that ends inside a record is damaged.
void readAreaRecord(RecordFile& table, AreaRecord& area) {
  uint8_t bytes[kAreaRecordSize];
  if (table.readNext(bytes) != kAreaRecordSize)
    throw IoError(kReadPastEnd, "reading", table.dosPath());
  decodeAreaRecord(bytes, area);
}

}  // namespace

uint16_t countListedAreas(RunState& run, std::string_view tablePath) {
  RecordFile table;
  table.openOrThrow(tablePath, kAreaRecordSize, run.recordOpenMode);
  uint16_t count = 0;
  AreaRecord area;
  while (!table.atEnd()) {
    readAreaRecord(table, area);
    AreaCheck check = checkArea(area, run.options.arFlags, run.options.listPassworded);
    if (areaListed(area, check, run.options.maxDsl)) ++count;
  }
  return count;
}

void runAreaPass(RunState& run) {
  const RunOptions& options = run.options;
  std::string tablePath = areaTablePath(run.system);
  run.totals.areasToList = countListedAreas(run, tablePath);

  RecordFile table;
  table.openOrThrow(tablePath, kAreaRecordSize, run.recordOpenMode);
  AreaRecord area;
  while (!table.atEnd()) {
    readAreaRecord(table, area);
    run.currentAreaDir = std::string(area.filePath.text());
    std::string dirPath = resolveDirPath(area, run.system);
    AreaCheck check = checkArea(area, options.arFlags, options.listPassworded);
    bool listed = areaListed(area, check, options.maxDsl);

    std::string title;
    if (listed) {
      run.completeList.writeLine("");
      if (run.requestList.isOpen())
        writeAreaRequestLine(run.requestList, options.requestFormat, area.filePath.text());
      title = plainTitle(area.title.text());
      writeAreaHeading(run.completeList, title, options.underline);
      showProcessingTitle(run.console, title);
      if (isYes(options.makeNewList)) writeAreaHeading(run.newList, title, options.underline);
    }

    RecordFile dirFile;
    if (dirFile.open(dirPath, kDirEntrySize, run.recordOpenMode) != 0) {
      // Shown for every area the operator's flags name, listed or not: a missing .DIR file
      // is a fault of the board worth seeing even when the area's level keeps it out.
      if (check.arMatch) showAlarm(run.console, 38, 15, kMissingDirFile, kMissingDirPauseMs);
      continue;
    }
    dirFile.close();
    if (!listed) continue;

    if (isYes(options.useFilesBbs)) importFilesBbs(run, area.filePath.text(), dirPath);
    showProcessingTitle(run.console, title);
    listArea(run, dirPath);

    ++run.totals.areasDone;
    // Another node may edit the table between the count and this pass; the bar then stops at
    // its end rather than running past it or dividing by zero.
    if (run.totals.areasToList == 0 || run.totals.areasDone > run.totals.areasToList) {
      run.totals.totalPercent = 90.0;
    } else {
      run.totals.totalPercent =
          static_cast<double>(run.totals.areasDone) / run.totals.areasToList * 90.0;
    }
    showTotalProgress(run.console, run.totals.totalPercent);
  }
}

}  // namespace qx
