// The archiver step. The zip archiver is run through the command interpreter, as the board's
// tools expect (it takes the comment on its standard input); arj is run directly and reads the
// comment from the file named in its -z switch. The lists, the comment file and the archive are
// named to them as they are on disk, since they look names up with the host's case rules.
// A candidate that cannot start is passed over for the next; when none starts, the operator is
// told which was tried and why. The archiver's own exit status is not looked at: a missing
// archive shows up when the copy step opens it.
#include "pack/archiver.h"

#include <string>
#include <vector>

#include "platform/platform.h"
#include "run/run_state.h"
#include "run/status_panel.h"

namespace qx {

namespace {

// Each step message covers the whole value column of the Processing row (columns 38-69).
constexpr std::string_view kZippingList = "Zipping Files List              ";
constexpr std::string_view kAddingZipComments = "Adding ZIP Comments             ";
constexpr std::string_view kZippingNewList = "Zipping New Files List          ";
constexpr std::string_view kArjList = "ARJing Files List               ";
constexpr std::string_view kArjListWithComments = "ARJing Files List With Comments ";
constexpr std::string_view kArjNewList = "ARJing New Files List           ";
constexpr std::string_view kArjNewListWithComments = "ARJ New Files List With Comments";
constexpr size_t kStepWidth = 32;
static_assert(kZippingList.size() == kStepWidth && kAddingZipComments.size() == kStepWidth &&
              kZippingNewList.size() == kStepWidth && kArjList.size() == kStepWidth &&
              kArjListWithComments.size() == kStepWidth && kArjNewList.size() == kStepWidth &&
              kArjNewListWithComments.size() == kStepWidth);

constexpr std::string_view kCommentMissing = "Comment Text File Missing       ";
constexpr int kCommentMissingPauseMs = 1000;

/// Whether the comment file can be read. When it cannot, the operator is told on the panel and
/// the lists are archived without a comment; the run goes on.
bool commentPresent(RunState& run) {
  if (!isYes(run.options.addComment)) return false;
  TextReader comment;
  if (comment.open(run.options.commentFile) == 0) {
    comment.close();
    return true;
  }
  Console& console = run.console;
  ScreenOperation operation(console);
  console.bell();
  console.lineEnd();
  console.gotoXY(38, 15);
  console.setForeground(kAlarmColour);
  console.writeLine(kCommentMissing);
  console.message(kCommentMissing);
  console.pause(kCommentMissingPauseMs);
  console.setForeground(kWhite);
  return false;
}

/// Tells the operator, once a step, which archiver could not be started and why. The missing
/// archive is then reported by the copy step.
void tellWhenNotStarted(Console& console, const ChildStart& start, bool& told) {
  if (start.started || told) return;
  told = true;
  std::vector<std::string> reasons;
  for (const RefusedStart& refused : start.refused)
    reasons.push_back("Archiver not started: " + refused.name + ": " + refused.reason);
  showArchiverNotStarted(console, reasons);
}

void runPkzip(RunState& run) {
  const RunOptions& options = run.options;
  Console& console = run.console;
  bool told = false;
  ProgramChoice zip = findProgram("Pkzip.exe");
  showStep(console, kZippingList);
  tellWhenNotStarted(
      console,
      runCommandInterpreter(console, pkzipListTail(zip, options.archiverSwitches, options.listName)),
      told);

  bool withComment = commentPresent(run);
  if (withComment) {
    zip = findProgram("PKzip.exe");
    showStep(console, kAddingZipComments);
    tellWhenNotStarted(console,
                       runCommandInterpreter(
                           console, pkzipCommentTail(zip, options.listName, options.commentFile)),
                       told);
  }

  if (isYes(options.makeNewList)) {
    showStep(console, kZippingNewList);
    tellWhenNotStarted(console,
                       runCommandInterpreter(console, pkzipListTail(zip, options.archiverSwitches,
                                                                    options.newListName)),
                       told);
    if (withComment) {
      showStep(console, kAddingZipComments);
      tellWhenNotStarted(
          console,
          runCommandInterpreter(console,
                                pkzipCommentTail(zip, options.newListName, options.commentFile)),
          told);
    }
  }
  showTotalArchived(console);
}

void runArj(RunState& run) {
  const RunOptions& options = run.options;
  Console& console = run.console;
  bool told = false;
  bool withComment = commentPresent(run);
  ProgramChoice arj = findProgram("ARJ.exe");
  std::string_view commentFile = withComment ? std::string_view(options.commentFile) : "";

  showStep(console, withComment ? kArjListWithComments : kArjList);
  tellWhenNotStarted(
      console,
      runProgram(console, arj, arjTail(options.archiverSwitches, options.listName, commentFile)),
      told);

  if (isYes(options.makeNewList)) {
    showStep(console, withComment ? kArjNewListWithComments : kArjNewList);
    tellWhenNotStarted(console,
                       runProgram(console, arj,
                                  arjTail(options.archiverSwitches, options.newListName,
                                          commentFile)),
                       told);
  }
  showTotalArchived(console);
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

void runArchiver(RunState& run) {
  if (run.options.compression == "ZIP") {
    runPkzip(run);
  } else if (run.options.compression == "ARJ") {
    runArj(run);
  }
}

}  // namespace qx
