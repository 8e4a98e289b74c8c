// The archiver step. The zip archiver is run through the command interpreter, as the board's
// tools expect (it takes the comment on its standard input); arj is run directly and reads the
// comment from the file named in its -z switch. The lists, the comment file and the archive are
// named to them as they are on disk, since they look names up with the host's case rules.
// A candidate that cannot start is passed over for the next; when none starts, the operator is
// told which was tried and why. The archiver's own exit status is not looked at: a missing
// archive shows up when the copy step opens it. One that never ends would hold a nightly run for
// ever, so each run has a time limit, past which it is stopped and the run ends.
#include "pack/archiver.h"

#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "platform/child_program.h"
#include "platform/console.h"
#include "platform/directory_files.h"
#include "platform/text_reader.h"

namespace qx {

namespace {

using Step = PackProgress::Step;

/// The limit guards against an archiver that never ends (one spinning on an archive that
/// vanished beneath it) rather than judging a slow one: zip -9 packs a list at about 8 MiB a
/// second on a current machine, so 10 seconds a MiB leaves a margin of some 75 times for an
/// older, loaded machine or a slow network disk, and the fixed part covers a small list on a
/// machine busy with the board's own nightly work.
constexpr std::chrono::seconds kArchiverBaseLimit{600};
constexpr std::chrono::seconds kArchiverLimitPerMiB{10};

/// Whether the comment file can be read. When it cannot, the operator is told on the panel and
/// the lists are archived without a comment; the run goes on.
bool commentPresent(const PackOptions& options, PackProgress& progress) {
  if (!options.addComment) return false;
  TextReader comment;
  if (comment.open(options.commentFile) == 0) {
    comment.close();
    return true;
  }
  progress.showCommentMissing();
  return false;
}

/// What the operator has been told in one archiver step, so that each thing is told once.
struct Told {
  bool notStarted = false;
  bool passedOver = false;
};

std::vector<std::string> reasonLines(const std::vector<RefusedStart>& refused,
                                     bool distrustedOnly) {
  std::vector<std::string> lines;
  for (const RefusedStart& program : refused)
    if (program.distrusted || !distrustedOnly)
      lines.push_back("Archiver not started: " + program.name + ": " + program.reason);
  return lines;
}

/// Tells the operator how one archiver run went: which programs could not be started and why
/// when none could (the missing archive is then reported by the copy step), or those that were
/// found but not trusted when another ran. An archiver stopped at its time limit ends the step.
void tellAbout(const ChildStart& start, std::chrono::seconds limit, PackProgress& progress,
               Told& told) {
  if (start.timedOut) throw ArchiverTimedOut(start.program, limit);
  if (!start.started) {
    if (told.notStarted) return;
    told.notStarted = told.passedOver = true;
    progress.showArchiverNotStarted(reasonLines(start.refused, false));
    return;
  }
  std::vector<std::string> distrusted = reasonLines(start.refused, true);
  if (told.passedOver || distrusted.empty()) return;
  told.passedOver = true;
  progress.showArchiverPassedOver(distrusted);
}

/// The time limit of the runs that pack the list `baseName`.
std::chrono::seconds limitFor(std::string_view baseName) {
  uint64_t length = 0;
  if (measureFile(std::string(baseName) + ".lst", length) != 0) length = 0;
  return archiverTimeLimit(length);
}

void runPkzip(const PackOptions& options, Console& console, PackProgress& progress) {
  Told told;
  auto run = [&](const CommandTail& tail, std::string_view baseName) {
    std::chrono::seconds limit = limitFor(baseName);
    tellAbout(runCommandInterpreter(console, tail, limit), limit, progress, told);
  };
  ProgramChoice zip = findProgram("Pkzip.exe");
  progress.showStep(Step::kZippingList);
  run(pkzipListTail(zip, options.archiverSwitches, options.listName), options.listName);

  bool withComment = commentPresent(options, progress);
  if (withComment) {
    zip = findProgram("PKzip.exe");
    progress.showStep(Step::kAddingZipComments);
    run(pkzipCommentTail(zip, options.listName, options.commentFile), options.listName);
  }

  if (!options.newListName.empty()) {
    progress.showStep(Step::kZippingNewList);
    run(pkzipListTail(zip, options.archiverSwitches, options.newListName), options.newListName);
    if (withComment) {
      progress.showStep(Step::kAddingZipComments);
      run(pkzipCommentTail(zip, options.newListName, options.commentFile), options.newListName);
    }
  }
}

void runArj(const PackOptions& options, Console& console, PackProgress& progress) {
  Told told;
  bool withComment = commentPresent(options, progress);
  ProgramChoice arj = findProgram("ARJ.exe");
  std::string_view commentFile = withComment ? std::string_view(options.commentFile) : "";
  auto run = [&](std::string_view baseName) {
    std::chrono::seconds limit = limitFor(baseName);
    CommandTail tail = arjTail(options.archiverSwitches, baseName, commentFile);
    tellAbout(runProgram(console, arj, tail, limit), limit, progress, told);
  };

  progress.showStep(withComment ? Step::kArjListWithComments : Step::kArjList);
  run(options.listName);

  if (!options.newListName.empty()) {
    progress.showStep(withComment ? Step::kArjNewListWithComments : Step::kArjNewList);
    run(options.newListName);
  }
}

}  // namespace

CommandTail pkzipListTail(const ProgramChoice& zip, std::string_view switches,
                          std::string_view baseName) {
  CommandTail tail;
  tail.add("/C").addProgram(zip).add(" ").add(switches).add(" ").add(baseName).add(" ");
  tail.addFile(std::string(baseName) + ".lst").add(" > nul");
  return tail;
}

CommandTail pkzipCommentTail(const ProgramChoice& zip, std::string_view baseName,
                             std::string_view commentFile) {
  CommandTail tail;
  tail.add("/c").addProgram(zip).add(" -k -z ").addFile(std::string(baseName) + ".zip");
  tail.add("<").addFile(commentFile);
  return tail;
}

CommandTail arjTail(std::string_view switches, std::string_view baseName,
                    std::string_view commentFile) {
  CommandTail tail;
  tail.add(" ").add(switches).add(" ").add(baseName).add(" ");
  tail.addFile(std::string(baseName) + ".lst");
  if (!commentFile.empty()) tail.add(" -z").addFile(commentFile);
  return tail;
}

ArchiverTimedOut::ArchiverTimedOut(const std::string& program, std::chrono::seconds limit)
    : std::runtime_error("Archiver Stopped After Its Time Limit of " +
                         std::to_string(limit.count()) + " s: " + program) {}

std::chrono::seconds archiverTimeLimit(uint64_t listBytes) {
  if (const char* setting = std::getenv(kArchiverLimitVariable)) {
    std::string_view text = setting;
    uint32_t seconds = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error == std::errc() && end == text.data() + text.size() && seconds > 0)
      return std::chrono::seconds(seconds);
  }
  constexpr uint64_t kMiB = 1024 * 1024;
  uint64_t mebibytes = (listBytes + kMiB - 1) / kMiB;
  return kArchiverBaseLimit + kArchiverLimitPerMiB * static_cast<int64_t>(mebibytes);
}

bool runArchiver(const PackOptions& options, Console& console, PackProgress& progress) {
  if (options.compression == "ZIP") {
    runPkzip(options, console, progress);
    return true;
  }
  if (options.compression == "ARJ") {
    runArj(options, console, progress);
    return true;
  }
  return false;
}

}  // namespace qx
