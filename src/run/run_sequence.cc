// The run from start to end, in the fixed order on which its steps rely: the list files exist
// before the banner, the totals are complete before the trailer, the lists are closed before the
// archiver runs, and the archive exists before it is measured and moved.
#include "run/run_sequence.h"

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "host/area_record.h"
#include "host/dir_entry.h"
#include "host/system_record.h"
#include "list/list_banner.h"
#include "maint/list_entry_refresh.h"
#include "pack/archive_copy.h"
#include "pack/archiver.h"
#include "pack/list_archives.h"
#include "platform/platform.h"
#include "run/area_pass.h"
#include "run/naming_lines.h"
#include "run/option_reader.h"
#include "run/run_state.h"
#include "run/status_panel.h"

namespace qx {

namespace {

PackOptions packOptionsOf(const RunOptions& options) {
  PackOptions pack;
  pack.compression = options.compression;
  pack.archiverSwitches = options.archiverSwitches;
  pack.listName = options.listName;
  if (isYes(options.makeNewList))
    pack.newListName = options.newListName;
  else
    pack.unmadeListName = options.newListName;
  pack.addComment = isYes(options.addComment);
  pack.commentFile = options.commentFile;
  return pack;
}

/// The lists whose archives get their entries refreshed: none unless refreshListEntry is 'Y'.
std::vector<std::string> archivedLists(const RunOptions& options) {
  if (!isYes(options.refreshListEntry)) return {};
  std::vector<std::string> names{options.listName};
  if (isYes(options.makeNewList)) names.push_back(options.newListName);
  return names;
}

/// The archives whose entries are refreshed, each measured where callers get it: in the list area
/// once it is committed there (one that is not gets no refresh), or where the archiver leaves it
/// when nothing is moved (no archiver ran, so a matching entry ends the run on a missing archive).
std::vector<ListArchive> refreshedArchives(const RunOptions& options,
                                           const std::vector<StagedArchive>& staged) {
  std::vector<ListArchive> archives;
  std::vector<std::string> names = archivedLists(options);
  for (size_t i = 0; i < names.size(); ++i) {
    if (staged.empty())
      archives.push_back({names[i], names[i] + "." + options.compression});
    else if (i < staged.size() && staged[i].committed)
      archives.push_back({names[i], staged[i].target});
  }
  return archives;
}

/// Closes the files of the list-writing phase in their order: lists, header, footer, request list.
void closeListFiles(RunState& run) {
  run.completeList.close();
  run.newList.close();
  run.headerFile.close();
  run.footerFile.close();
  run.requestList.close();
}

/// The web output, its directory made and its first file begun before any area is listed.
void startWebOutput(RunState& run) {
  WebSettings settings;
  settings.directory = run.options.webDirectory;
  settings.boardName = run.system.boardName;
  settings.moment = clockNow();
  if (run.options.headerOpen) settings.headerFile = run.options.headerFileName;
  if (run.options.footerOpen) settings.footerFile = run.options.footerFileName;
  settings.listOffline = isYes(run.options.listOffline);
  run.web = std::make_unique<WebOutput>(std::move(settings));
  run.web->start();
}

void runSteps(RunState& run, const std::vector<std::string>& arguments, bool& panelShown) {
  Console& console = run.console;
  console.clearScreen();
  run.locks.lock("");

  openOptionFiles(run, arguments);
  readOptions(run);
  if (run.options.headerOpen) copyIntoLists(run.headerFile, run.lists());
  run.configFile.close();

  std::optional<SystemRecord> system = readSystemRecord(run.options.systemPath);
  if (!system) stopOnWrongSystemPath(console, systemRecordNaming(run.options.systemPath));
  run.system = *system;

  if (run.options.webOutput) startWebOutput(run);

  paintStatusPanel(run);
  panelShown = true;
  writeBanner(run.lists(), run.system.boardName, run.runHour, run.runMinute, run.options.newDays);

  runAreaPass(run);

  writeTrailer(run.completeList, run.totals.filesText, run.totals.grandTotal);
  if (run.web) run.web->finish();
  if (run.options.footerOpen) copyIntoLists(run.footerFile, run.lists());
  closeListFiles(run);
  showTotalFiles(console, run.totals.filesText);
  parkCursorBelowPanel(console);

  run.listArea = findListArea(areaTablePath(run.system), run.options.listAreaName,
                              run.currentAreaDir, run.system);
  PanelProgress shownPanel(console);
  const PackOptions packOptions = packOptionsOf(run.options);
  NamedPackProgress panel(shownPanel, console, packOptions);
  std::vector<ArchiveWatch> archives = watchListArchives(packOptions);
  if (runArchiver(packOptions, console, panel)) showTotalArchived(console);
  takeFreshArchives(archives);

  RecordFile listDir;
  openListDirFile(listDir, run.listArea.dirFile, run.listArea.dirFileRule);
  // Every archive stands whole beside the one it replaces before any is published, and the
  // entries say tonight's archives only once they are: a failure or a stop at any point leaves
  // each archive yesterday's or tonight's, with its entry saying which.
  std::vector<StagedArchive> staged = stageListArchives(packOptions, run.listArea.dir, panel);
  {
    StopDeferral publication;
    bool moved = false;
    try {
      moved = commitListArchives(panel, staged);
    } catch (const IoError&) {
      refreshListEntries(listDir, run.options.compression, refreshedArchives(run.options, staged));
      throw;
    }
    refreshListEntries(listDir, run.options.compression, refreshedArchives(run.options, staged));
    listDir.close();
    // Without an archiver the total bar stays where the area pass left it.
    if (moved) showTotalFinished(console);
  }
  // A stop that waited for the archives to be published ends the run here, by its status.
  stopIfSignalled();
  if (run.web) {
    // Tonight's web files replace last night's all together or not at all.
    StopDeferral publication;
    run.web->publish();
  }
  stopIfSignalled();

  showTotalFiles(console, run.totals.filesText);
  closeStatusPanel(console);
}

}  // namespace

int runQuendrix(Console& console, const std::vector<std::string>& arguments) {
  int exitCode = 0;
  bool panelShown = false;
  {
    RunState run(console);
    try {
      runSteps(run, arguments, panelShown);
      if (run.totals.importsSkipped > 0) exitCode = kExitImportsSkipped;
    } catch (const RunStopped& stopped) {
      exitCode = stopped.exitCode;
    } catch (const StopSignalled& stopped) {
      exitCode = stopped.exitCode;
    } catch (const RunLockHeld& held) {
      showFailureReport(console, panelShown, runLockMessage(held));
      exitCode = kExitAnotherRun;
    } catch (const IoError& error) {
      showFailureReport(console, panelShown, ioErrorReport(error));
      exitCode = error.code();
    } catch (const ArchiverTimedOut& stopped) {
      showFailureReport(console, panelShown, stopped.what());
      exitCode = ArchiverTimedOut::kExitStatus;
    } catch (const std::exception& error) {
      // Not a file operation: still a clear line and a failing exit code, never an abort.
      showFailureReport(console, panelShown, std::string("Internal error: ") + error.what());
      exitCode = 1;
    }
    // Leaving the scope closes what is still open, so every list keeps what was written to it.
  }
  console.restoreTerminal();
  return exitCode;
}

}  // namespace qx
