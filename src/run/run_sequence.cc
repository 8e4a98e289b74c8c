// The run from start to end, in the fixed order on which its steps rely: the list files exist
// before the banner, the totals are complete before the trailer, the lists are closed before the
// archiver runs, and the archive exists before it is measured and moved.
#include "run/run_sequence.h"

#include <exception>
#include <memory>
#include <optional>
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
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/record_file.h"
#include "platform/run_lock.h"
#include "platform/stop_signal.h"
#include "run/area_pass.h"
#include "run/naming_lines.h"
#include "run/option_reader.h"
#include "run/status_panel.h"
#include "web/web_output.h"

namespace qx {

namespace {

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

/// The web output, its directory made and its first file begun before any area is listed.
std::unique_ptr<WebOutput> startWebOutput(const RunOptions& options, const SystemRecord& system,
                                          const DateTime& start) {
  WebSettings settings;
  settings.directory = options.webDirectory;
  settings.boardName = system.boardName;
  settings.moment = start;
  if (options.headerOpen) settings.headerFile = options.headerFileName;
  if (options.footerOpen) settings.footerFile = options.footerFileName;
  settings.listOffline = isYes(options.listOffline);
  auto web = std::make_unique<WebOutput>(std::move(settings));
  web->start();
  return web;
}

/// The end of a run before the panel stands: the message, and the status that says so.
int stopOnConfiguration(StatusPanel& panel, const OptionError& error) {
  panel.showConfigError(error.message, error.naming);
  return kConfigurationErrorExit;
}

/// The run's steps in their order; returns the exit status of a run that reaches its end, or of
/// one stopped on its configuration. Every file it opens is closed when it returns or throws, so
/// every list keeps what was written to it.
int runSteps(Console& console, StatusPanel& panel, Clock& clock, const DateTime& start,
             const std::vector<std::string>& arguments) {
  console.clearScreen();
  /// Held from before the first file is made to the end: the working directory's and the board's.
  RunLock locks;
  locks.lock("");

  RunOptions options;
  OptionFiles optionFiles;
  ListOutputs outputs;
  if (auto error = openOptionFiles(arguments, options, optionFiles))
    return stopOnConfiguration(panel, *error);
  const OptionOutputs made{locks, outputs};
  if (auto error = readOptions(optionFiles.config, options, &made))
    return stopOnConfiguration(panel, *error);
  if (options.headerOpen)
    copyIntoLists(optionFiles.header, outputs.completeList, outputs.madeNewList());
  optionFiles.config.close();

  std::optional<SystemRecord> system = readSystemRecord(options.systemPath);
  if (!system) {
    panel.showWrongSystemPath(systemRecordNaming(options.systemPath));
    return kConfigurationErrorExit;
  }

  std::unique_ptr<WebOutput> web;
  if (options.webOutput) web = startWebOutput(options, *system, start);

  panel.paint(options, *system);
  writeBanner(outputs.completeList, outputs.madeNewList(), system->boardName, start,
              options.newDays);

  AreaPassResult pass = runAreaPass(options, *system, outputs, web.get(), panel, clock);

  writeTrailer(outputs.completeList, pass.filesText(), pass.bytesListed);
  if (web) web->finish();
  if (options.footerOpen)
    copyIntoLists(optionFiles.footer, outputs.completeList, outputs.madeNewList());
  // The files of the list-writing phase, in their order: lists, header, footer, request list.
  outputs.completeList.close();
  outputs.newList.close();
  optionFiles.header.close();
  optionFiles.footer.close();
  outputs.requestList.close();
  panel.showTotalFiles(pass.filesText());
  panel.parkCursorBelowPanel();

  const ListArea listArea =
      findListArea(areaTablePath(*system), options.listAreaName, pass.lastAreaDir, *system);
  const PackOptions packOptions = packOptionsOf(options);
  NamedPackProgress packProgress(panel, packOptions);
  std::vector<ArchiveWatch> archives = watchListArchives(packOptions);
  if (runArchiver(packOptions, console, packProgress)) panel.showTotalArchived();
  takeFreshArchives(archives);

  RecordFile listDir;
  openListDirFile(listDir, listArea.dirFile, listArea.dirFileRule);
  // Every archive stands whole beside the one it replaces before any is published, and the
  // entries say tonight's archives only once they are: a failure or a stop at any point leaves
  // each archive yesterday's or tonight's, with its entry saying which.
  std::vector<StagedArchive> staged = stageListArchives(packOptions, listArea.dir, packProgress);
  {
    StopDeferral publication;
    bool moved = false;
    try {
      moved = commitListArchives(packProgress, staged);
    } catch (const IoError&) {
      refreshListEntries(listDir, options.compression, refreshedArchives(options, staged), clock);
      throw;
    }
    if (!refreshListEntries(listDir, options.compression, refreshedArchives(options, staged),
                            clock)) {
      // Held back as the imports are: told once, and the run ends saying something was skipped.
      ++pass.importsSkipped;
      if (!pass.clockAlarmShown) panel.showClockBeforeDayOne();
      pass.clockAlarmShown = true;
    }
    listDir.close();
    // Without an archiver the total bar stays where the area pass left it.
    if (moved) panel.showTotalFinished();
  }
  // A stop that waited for the archives to be published ends the run here, by its status.
  stopIfSignalled();
  if (web) {
    // Tonight's web files replace last night's all together or not at all.
    StopDeferral publication;
    web->publish();
  }
  stopIfSignalled();

  panel.showTotalFiles(pass.filesText());
  panel.close();
  return pass.importsSkipped > 0 ? kExitImportsSkipped : 0;
}

}  // namespace

int runQuendrix(Console& console, const std::vector<std::string>& arguments) {
  // Read once: the panel's date stamp and the banner's moment are the same. The steps that date
  // what they write as they go read the same clock again.
  Clock& clock = hostClock();
  const DateTime start = clock.now();
  StatusPanel panel(console, start);
  int exitCode = 0;
  try {
    exitCode = runSteps(console, panel, clock, start, arguments);
  } catch (const StopSignalled& stopped) {
    exitCode = stopped.exitCode;
  } catch (const RunLockHeld& held) {
    panel.showFailureReport(runLockMessage(held));
    exitCode = kExitAnotherRun;
  } catch (const IoError& error) {
    panel.showFailureReport(ioErrorReport(error));
    exitCode = error.code();
  } catch (const ArchiverTimedOut& stopped) {
    panel.showFailureReport(stopped.what());
    exitCode = ArchiverTimedOut::kExitStatus;
  } catch (const std::exception& error) {
    // Not a file operation: still a clear line and a failing exit code, never an abort.
    panel.showFailureReport(std::string("Internal error: ") + error.what());
    exitCode = 1;
  }
  console.restoreTerminal();
  return exitCode;
}

}  // namespace qx
