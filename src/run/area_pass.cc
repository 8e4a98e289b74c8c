// The area pass: every record of the area table in file order, after a first pass that counts the
// areas to list so that the total bar can move.
#include "run/area_pass.h"

#include <cstdint>
#include <string>

#include "host/area_record.h"
#include "host/dir_entry.h"
#include "list/area_heading.h"
#include "list/area_section.h"
#include "list/listing_output.h"
#include "list/request_list.h"
#include "list/text_helpers.h"
#include "maint/files_bbs_import.h"
#include "platform/platform.h"
#include "run/naming_lines.h"
#include "run/run_state.h"
#include "run/status_panel.h"

namespace qx {

namespace {

/// Adds an area's counts into the run's totals and shows them; the area's task is then done.
void addAreaResult(RunState& run, PanelProgress& panel, const AreaResult& result) {
  RunTotals& totals = run.totals;
  totals.filesListed += static_cast<int64_t>(result.entriesListed);
  totals.filesText = groupThousands(static_cast<uint64_t>(totals.filesListed));
  totals.grandTotal += result.bytes;
  showTotalFiles(run.console, totals.filesText);
  panel.finishTaskBar();
}

}  // namespace

uint64_t countListedAreas(const RunOptions& options, std::string_view tablePath) {
  AreaTable table(tablePath);
  uint64_t count = 0;
  AreaRecord area;
  while (table.next(area)) {
    AreaCheck check = checkArea(area, options.arFlags, options.listPassworded);
    if (areaListed(area, check, options.maxDsl)) ++count;
  }
  return count;
}

void runAreaPass(RunState& run) {
  const RunOptions& options = run.options;
  std::string tablePath = areaTablePath(run.system);
  run.totals.areasToList = countListedAreas(options, tablePath);

  const ListOptions listOptions = listOptionsOf(options);
  const ListFiles lists = run.lists();
  TextWriter* requestList = options.requestFormat == 'C' ? &run.requestList : nullptr;
  PanelProgress panel(run.console);

  AreaTable table(tablePath);
  AreaRecord area;
  uint64_t position = 0;
  bool clockShown = false;
  while (table.next(area)) {
    ++position;
    run.currentAreaDir = std::string(area.filePath.text());
    std::string dirPath = resolveDirPath(area, run.system);
    // Every open of the .DIR file takes the rule: a link planted after one open must not be
    // written through by the next.
    OpenRule dirRule = dirFileOpenRule(area.dirName.text());
    AreaCheck check = checkArea(area, options.arFlags, options.listPassworded);
    bool listed = areaListed(area, check, options.maxDsl);

    std::string title;
    if (listed) {
      lists.complete.writeLine("");
      if (run.requestList.isOpen())
        writeAreaRequestLine(run.requestList, options.requestFormat, area.filePath.text());
      title = plainTitle(area.title.text());
      writeAreaHeading(lists.complete, title, options.underline);
      showProcessingTitle(run.console, title);
      if (lists.newList) writeAreaHeading(*lists.newList, title, options.underline);
      if (lists.output) lists.output->beginArea(position, title);
    }

    // Shown for every area the operator's flags name, listed or not: a missing .DIR file is a
    // fault of the board worth seeing even when the area's level keeps it out.
    auto showMissing = [&] {
      if (check.arMatch) {
        showMissingDirFile(run.console);
        run.console.message(
            dirFileNaming({position, plainTitle(area.title.text()), dirPath, dirRule}));
      }
      if (listed && lists.output) lists.output->endArea(0, 0);
    };
    RecordFile dirFile;
    if (dirFile.open(dirPath, kDirEntrySize, kOpenReadWrite, dirRule) != 0) {
      showMissing();
      continue;
    }
    if (!listed) continue;

    NamedAreaProgress areaProgress(panel, run.console, {position, title, dirPath, dirRule});
    AreaResult result;
    if (isYes(options.useFilesBbs)) {
      // The import writes the file through its own opening; the listing opens it after.
      dirFile.close();
      ImportResult imported =
          importFilesBbs(panel, run.system.uploaderName, area.filePath.text(), dirPath, dirRule);
      // One area's trouble stays in its area: it is listed as it stands, and the run goes on.
      if (imported.outcome == ImportResult::Outcome::kSkipped) {
        ++run.totals.importsSkipped;
        showImportSkipped(run.console, position, title, imported.reason);
      } else if (imported.outcome == ImportResult::Outcome::kClockBeforeDayOne) {
        ++run.totals.importsSkipped;
        if (!clockShown) showClockBeforeDayOne(run.console);
        clockShown = true;
      }
      // Another node's pack may have moved the file aside for a moment: the area is then as
      // one without its .DIR file, and the run goes on.
      if (dirFile.open(dirPath, kDirEntrySize, kOpenReadWrite, dirRule) != 0) {
        showMissing();
        continue;
      }
      showProcessingTitle(run.console, title);
      result = listArea(listOptions, lists, requestList, areaProgress, run.currentAreaDir,
                        dirFile);
    } else {
      // The file just opened to see that it opens is the one listed, not opened a second time.
      showProcessingTitle(run.console, title);
      result = listArea(listOptions, lists, requestList, areaProgress, run.currentAreaDir,
                        dirFile);
    }
    if (lists.output) lists.output->endArea(result.entriesListed, result.bytes);
    addAreaResult(run, panel, result);

    ++run.totals.areasDone;
    // Another node may edit the table between the count and this pass; the bar then stops at
    // its end rather than running past it or dividing by zero.
    if (run.totals.areasToList == 0 || run.totals.areasDone > run.totals.areasToList) {
      run.totals.totalPercent = 90.0;
    } else {
      run.totals.totalPercent =
          static_cast<double>(run.totals.areasDone) / static_cast<double>(run.totals.areasToList) * 90.0;
    }
    showTotalProgress(run.console, run.totals.totalPercent);
  }
}

}  // namespace qx
