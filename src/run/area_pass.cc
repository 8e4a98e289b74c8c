// The area pass: every record of the area table in file order, after a first pass that counts the
// areas to list so that the total bar can move.
#include "run/area_pass.h"

#include <cstdint>
#include <string>
#include <vector>

#include "host/area_record.h"
#include "host/dir_entry.h"
#include "host/system_record.h"
#include "list/area_section.h"
#include "list/complete_list.h"
#include "list/listing_output.h"
#include "list/new_files_list.h"
#include "list/request_list.h"
#include "list/text_helpers.h"
#include "maint/files_bbs_import.h"
#include "platform/open_rules.h"
#include "platform/record_file.h"
#include "platform/text_writer.h"
#include "run/naming_lines.h"
#include "run/option_reader.h"
#include "run/run_options.h"
#include "run/status_panel.h"

namespace qx {

namespace {

/// The options the list writers take, from the run's.
ListOptions listOptionsOf(const RunOptions& options) {
  ListOptions list;
  list.detailColumns = options.detailColumns;
  list.listOffline = isYes(options.listOffline);
  list.listNonValidated = isYes(options.listNonValidated);
  list.confirmSizes = isYes(options.confirmSizes);
  list.updateDir = isYes(options.updateDir);
  list.newDays = options.newDays;
  return list;
}

}  // namespace

AreaSelection selectArea(const AreaRecord& area, const RunOptions& options) {
  AreaSelection selection;
  selection.check = checkArea(area, options.arFlags, options.listPassworded);
  selection.listed = areaListed(area, selection.check, options.maxDsl);
  return selection;
}

std::string AreaPassResult::filesText() const {
  return areasListed == 0 ? std::string() : groupThousands(static_cast<uint64_t>(filesListed));
}

uint64_t countListedAreas(const RunOptions& options, std::string_view tablePath) {
  AreaTable table(tablePath);
  uint64_t count = 0;
  AreaRecord area;
  while (table.next(area)) {
    if (selectArea(area, options).listed) ++count;
  }
  return count;
}

AreaPassResult runAreaPass(const RunOptions& options, const SystemRecord& system,
                           ListOutputs& files, ListingOutput* web, StatusPanel& panel,
                           Clock& clock) {
  std::string tablePath = areaTablePath(system);
  const uint64_t areasToList = countListedAreas(options, tablePath);

  // The outputs that are on, in a fixed order.
  const ListOptions listOptions = listOptionsOf(options);
  CompleteList completeList(files.completeList, listOptions, options.underline);
  NewFilesList newList(files.newList, listOptions, options.underline);
  RequestList requestList(files.requestList, options.requestFormat);
  std::vector<ListingOutput*> outputs{&completeList};
  if (files.newList.isOpen()) outputs.push_back(&newList);
  if (files.requestList.isOpen()) outputs.push_back(&requestList);
  if (web) outputs.push_back(web);

  AreaPassResult pass;
  AreaTable table(tablePath);
  AreaRecord area;
  uint64_t position = 0;
  while (table.next(area)) {
    ++position;
    pass.lastAreaDir = std::string(area.filePath.text());
    std::string dirPath = resolveDirPath(area, system);
    // Every open of the .DIR file takes the rule: a link planted after one open must not be
    // written through by the next.
    OpenRule dirRule = dirFileOpenRule(area.dirName.text());
    const AreaSelection selection = selectArea(area, options);

    const std::string title = selection.listed ? plainTitle(area.title.text()) : std::string();
    const ListedArea listed{position, title, pass.lastAreaDir};
    if (selection.listed) {
      panel.showProcessingTitle(title);
      for (ListingOutput* output : outputs) output->beginArea(listed);
    }

    // Shown for every area the operator's flags name, listed or not: a missing .DIR file is a
    // fault of the board worth seeing even when the area's level keeps it out.
    auto showMissing = [&] {
      if (selection.check.arMatch) {
        panel.showMissingDirFile();
        panel.showNaming(dirFileNaming({position, plainTitle(area.title.text()), dirPath, dirRule}));
      }
      if (selection.listed)
        for (ListingOutput* output : outputs) output->endArea(AreaResult{});
    };
    RecordFile dirFile;
    if (dirFile.open(dirPath, kDirEntrySize, kOpenReadWrite, dirRule) != 0) {
      showMissing();
      continue;
    }
    if (!selection.listed) continue;

    NamedAreaProgress areaProgress(panel, {position, title, dirPath, dirRule});
    if (isYes(options.useFilesBbs)) {
      // The import writes the file through its own opening; the listing opens it after.
      dirFile.close();
      ImportResult imported = importFilesBbs(panel, clock, system.uploaderName,
                                             area.filePath.text(), dirPath, dirRule);
      // One area's trouble stays in its area: it is listed as it stands, and the run goes on.
      if (imported.outcome == ImportResult::Outcome::kSkipped) {
        ++pass.importsSkipped;
        panel.showImportSkipped(position, title, imported.reason);
      } else if (imported.outcome == ImportResult::Outcome::kClockBeforeDayOne) {
        ++pass.importsSkipped;
        if (!pass.clockAlarmShown) panel.showClockBeforeDayOne();
        pass.clockAlarmShown = true;
      }
      // Another node's pack may have moved the file aside for a moment: the area is then as
      // one without its .DIR file, and the run goes on.
      if (dirFile.open(dirPath, kDirEntrySize, kOpenReadWrite, dirRule) != 0) {
        showMissing();
        continue;
      }
      panel.showProcessingTitle(title);
    }
    // Without an import, the file just opened to see that it opens is the one listed, not
    // opened a second time.
    AreaResult result = listArea(listOptions, outputs, areaProgress, clock, listed, dirFile);
    for (ListingOutput* output : outputs) output->endArea(result);
    ++pass.areasListed;
    pass.filesListed += static_cast<int64_t>(result.entriesListed);
    pass.bytesListed += result.bytes;
    panel.showTotalFiles(pass.filesText());
    panel.finishTaskBar();
    panel.showAreasDone(pass.areasListed, areasToList);
  }
  return pass;
}

}  // namespace qx
