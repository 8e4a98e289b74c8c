// The check reads what a run reads, in the run's order, and looks at everything the run would
// open or write through probes that neither open nor create anything. Where the run would stop,
// the check says so with the same message and the same exit status, and goes no further.
#include "run/board_check.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "host/area_record.h"
#include "host/dir_entry.h"
#include "host/system_record.h"
#include "list/request_list.h"
#include "maint/list_entry_refresh.h"
#include "pack/list_archives.h"
#include "platform/child_program.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/open_rules.h"
#include "platform/path_probe.h"
#include "run/area_pass.h"
#include "run/naming_lines.h"
#include "run/option_reader.h"
#include "run/run_options.h"
#include "run/status_panel.h"

namespace qx {

namespace {

// Walks a board by probing paths: options first, then the system record, the areas, the list area,
// the packing and the outputs, with findings printed as lines on standard output. The options and
// the system record end the check at once when they fail, while a later failure is kept in a
// shared status and the walk goes on. The four later steps depend on their order: the area walk
// leaves the directory the list area may be looked for in, and the list area's directory is where
// the archive copies are then probed.
constexpr std::string_view kFilesBbsName = "Files.BBS";

void say(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
}

/// How a .DIR file reads: its records, or why the run cannot open it.
std::string dirFileState(const PathProbe& probe) {
  // Whole records come from integer division, so a file of ten and a half entries reads as 10
  // records and then gets the note about a partial one. An empty file counts as found, with 0
  // records.
  if (probe.kind != PathProbe::Kind::kRegular) return probeProblemText(probe);
  std::string text = "found with " + std::to_string(probe.size / kDirEntrySize) + " records";
  if (probe.size % kDirEntrySize != 0)
    text += " and a partial one (a run shows Corrupt .DIR File!)";
  return text;
}

/// Whether the run could write a file there: one standing at the name, or one it creates.
std::string writableState(const PathProbe& probe) {
  // A missing file is judged like a standing one because the run would create it. sayOutput
  // compares the result with the exact text "can be written", so that wording must change in both
  // places together.
  if (probe.kind == PathProbe::Kind::kRegular || probe.kind == PathProbe::Kind::kMissing)
    return probe.writable ? "can be written" : "cannot be written";
  return "cannot be written: " + probeProblemText(probe);
}

class BoardCheck {
 public:
  explicit BoardCheck(StatusPanel& panel) : panel_(panel) {}

  /// The whole check; the exit status the run would end with.
  int check(const std::vector<std::string>& switches) {
    OptionFiles files;
    // The lines are read only when the configuration file opened. readOptions gets no outputs
    // here, so it takes no lock and creates no list, yet refuses the same bad values.
    std::optional<OptionError> error = openOptionFiles(switches, o_, files);
    if (!error) error = readOptions(files.config, o_);
    if (error) {
      panel_.showConfigError(error->message, error->naming);
      return kConfigurationErrorExit;
    }
    files.config.close();
    // With the last argument false, the line ends in ": read" and the line number and value go
    // unused.
    say(configurationNaming(o_, 0, {}, false));
    sayOptional("Header file", o_.headerFileName, o_.headerOpen);
    sayOptional("Footer file", o_.footerFileName, o_.footerOpen);

    std::optional<SystemRecord> system = readSystemRecord(o_.systemPath);
    if (!system) {
      panel_.showWrongSystemPath(systemRecordNaming(o_.systemPath));
      return kConfigurationErrorExit;
    }
    system_ = *system;
    // readOptions has made sure that the path ends in a backslash, so the file name can be joined
    // to it directly.
    say("System record " + probedPathText(probePath(o_.systemPath + "status.dat")) + ": board \"" +
        system_.boardName + "\"");

    checkAreas();
    checkListArea();
    checkPacking();
    checkOutputs();
    return status_;
  }

 private:
  void sayOptional(const char* what, const std::string& name, bool found) {
    // The probe supplies only the path and the reason; whether the file counts as found is what
    // opening it gave.
    PathProbe probe = probePath(name);
    say(std::string(what) + " " + probedPathText(probe) + ": " +
        (found ? "copied into the lists" : probeProblemText(probe) + ", so none is copied"));
  }

  /// An output the run would write; a run that cannot write it ends on error 5.
  void sayOutput(const std::string& what, const PathProbe& probe, const char* indent = "") {
    // A non-empty indent also turns the opening word to lower case, for a line that belongs to the
    // one above. The status is set only while it is 0, so the first failure decides the exit
    // status.
    std::string state = writableState(probe);
    say(indent + std::string(*indent ? "writes " : "Writes ") + what + " " + probedPathText(probe) + ": " + state);
    if (state != "can be written" && status_ == 0) status_ = kAccessDenied;
  }

  void checkAreas() {
    std::string tablePath = areaTablePath(system_);
    say("Area table " + probedPathText(probePath(tablePath)));
    AreaTable table(tablePath);
    AreaRecord area;
    uint64_t position = 0;
    while (table.next(area)) {
      ++position;
      // Taken from each record before any selection, so an area that is not listed still counts,
      // and the last record read wins.
      lastAreaDir_ = std::string(area.filePath.text());
      sayArea(position, area);
    }
  }

  void sayArea(uint64_t position, const AreaRecord& area) {
    const AreaSelection selection = selectArea(area, o_);
    const AreaCheck& check = selection.check;
    const bool listed = selection.listed;
    std::string title = plainTitle(area.title.text());
    std::string why;
    if (!check.arMatch)
      why = "not listed: its flag " + std::string(1, static_cast<char>(area.arFlag)) +
            " is not among line 3's";
    else if (check.passwordExcluded)
      why = "not listed: it has a password (line 4)";
    else if (!listed)
      why = "not listed: level " + std::to_string(area.dsl) + " is above line 2's " +
            std::to_string(o_.maxDsl);
    say("Area " + std::to_string(position) + " \"" + title + "\": " + (listed ? "listed" : why));

    std::string directory(area.filePath.text());
    PathProbe dirProbe = probePath(directory);
    // Only a missing or unreachable path adds a reason; whatever else stands there is printed by
    // its path alone.
    std::string dirState = dirProbe.kind == PathProbe::Kind::kUnreachable ||
                                   dirProbe.kind == PathProbe::Kind::kMissing
                               ? ": " + probeProblemText(dirProbe)
                               : "";
    say("  directory " + probedPathText(dirProbe) + dirState);

    std::string dirPath = resolveDirPath(area, system_);
    // The rule depends on the name in the area record, and the probe must follow it to reach the
    // same verdict as an opening under that rule.
    OpenRule rule = dirFileOpenRule(area.dirName.text());
    PathProbe dirFile = probePath(dirPath, rule);
    // The alarm hangs on the flag match alone, so an area left out for its password or level still
    // gets it.
    std::string alarm = dirFile.kind != PathProbe::Kind::kRegular && check.arMatch
                            ? " (a run shows MISSING DIR FILE !!!)"
                            : "";
    say("  .DIR file " + probedPathText(dirFile) + ": " + dirFileState(dirFile) + alarm);
    if (!listed || dirFile.kind != PathProbe::Kind::kRegular) return;
    // Either option is enough, since importing Files.BBS also writes into the .DIR file. A missing
    // Files.BBS is only told and leaves the status as it is.
    if (isYes(o_.updateDir) || isYes(o_.useFilesBbs)) sayOutput("into the .DIR file", dirFile, "  ");
    if (isYes(o_.useFilesBbs)) {
      PathProbe filesBbs = probePath(directory + std::string(kFilesBbsName));
      say("  Files.BBS " + probedPathText(filesBbs) + ": " +
          (filesBbs.kind == PathProbe::Kind::kRegular ? "imported when it has changed"
                                                      : probeProblemText(filesBbs)));
    }
  }

  // Needs checkAreas to have run, for the directory read last. An unreachable .DIR file gives its
  // own error code as the status, any other failure "file not found".
  void checkListArea() {
    listArea_ = findListArea(areaTablePath(system_), o_.listAreaName, lastAreaDir_, system_);
    PathProbe dirFile = probePath(listArea_.dirFile, listArea_.dirFileRule);
    say("List area " + o_.listAreaName + ": directory " +
        probedPathText(probePath(listArea_.dir)) + ", .DIR file " + probedPathText(dirFile) +
        ": " + dirFileState(dirFile));
    // The run opens it in every case, and ends on it when it cannot.
    if (dirFile.kind != PathProbe::Kind::kRegular && status_ == 0)
      status_ = dirFile.kind == PathProbe::Kind::kUnreachable ? dirFile.error : kFileNotFound;
    if (dirFile.kind == PathProbe::Kind::kRegular && isYes(o_.refreshListEntry))
      sayOutput("the list archive's entries into", dirFile, "  ");
  }

  void checkPacking() {
    std::string_view extension = archiveExtension(o_.compression);
    if (extension.empty()) {
      say("Archiver: none, line 15 reads \"" + o_.compression +
          "\" (ZIP or ARJ pack); the lists stay unpacked");
      return;
    }
    // Only formats with an archive extension get this far, so whatever is not ARJ is packed by
    // Pkzip.
    std::string_view dosName = o_.compression == "ARJ" ? "ARJ.exe" : "Pkzip.exe";
    ProgramChoice program = findProgram(dosName);
    if (program.candidates.empty()) {
      say("Archiver for " + o_.compression + ": none found; " + programSearchText(dosName) +
          " (a run shows Archiver Could Not Be Started and ends on the missing archive)");
      if (status_ == 0) status_ = kFileNotFound;
    } else {
      say("Archiver for " + o_.compression + ": " + program.candidates.front());
    }
    if (isYes(o_.addComment)) {
      PathProbe comment = probePath(o_.commentFile);
      say("Comment file " + probedPathText(comment) + ": " +
          (comment.kind == PathProbe::Kind::kRegular
               ? "added to the archives"
               : probeProblemText(comment) + " (a run shows Comment Text File Missing)"));
    }
  }

  void checkOutputs() {
    sayOutput("the complete list", probePath(o_.listName + ".lst"));
    if (isYes(o_.makeNewList)) sayOutput("the new-files list", probePath(o_.newListName + ".lst"));
    if (o_.requestFormat == 'C' || o_.requestFormat == 'F' || o_.requestFormat == 'B')
      sayOutput("the request list", probePath(kRequestListName));
    // Each archive is probed twice, under its own name and as the copy in the list area's
    // directory, so checkListArea must have filled listArea_ before.
    for (const std::string& archive : listArchiveNames(packOptionsOf(o_))) {
      sayOutput("the archive", probePath(archive));
      sayOutput("the archive", probePath(listAreaArchivePath(listArea_.dir, archive)));
    }
  }

  StatusPanel& panel_;
  RunOptions o_;
  SystemRecord system_;
  std::string lastAreaDir_;  ///< as the area pass leaves it: where the list area is looked for
  ListArea listArea_;
  int status_ = 0;
};

}  // namespace

int checkBoard(const std::vector<std::string>& switches) {
  // No terminal: every message of a run is a plain line on standard error, as under cron.
  Console console;
  StatusPanel panel(console, hostClock().now());
  BoardCheck check(panel);
  // An IoError from any step ends the check here: the lines already printed stay, the report
  // follows them, and the error's code replaces whatever status had been gathered.
  try {
    return check.check(switches);
  } catch (const IoError& error) {
    say(ioErrorReport(error));
    return error.code();
  }
}

}  // namespace qx
