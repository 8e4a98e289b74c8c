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

namespace qx {

namespace {

using Step = PackProgress::Step;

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

/// Tells the operator, once a step, which archiver could not be started and why. The missing
/// archive is then reported by the copy step.
void tellWhenNotStarted(PackProgress& progress, const ChildStart& start, bool& told) {
  if (start.started || told) return;
  told = true;
  std::vector<std::string> reasons;
  for (const RefusedStart& refused : start.refused)
    reasons.push_back("Archiver not started: " + refused.name + ": " + refused.reason);
  progress.showArchiverNotStarted(reasons);
}

void runPkzip(const PackOptions& options, Console& console, PackProgress& progress) {
  bool told = false;
  ProgramChoice zip = findProgram("Pkzip.exe");
  progress.showStep(Step::kZippingList);
  tellWhenNotStarted(
      progress,
      runCommandInterpreter(console, pkzipListTail(zip, options.archiverSwitches, options.listName)),
      told);

  bool withComment = commentPresent(options, progress);
  if (withComment) {
    zip = findProgram("PKzip.exe");
    progress.showStep(Step::kAddingZipComments);
    tellWhenNotStarted(progress,
                       runCommandInterpreter(
                           console, pkzipCommentTail(zip, options.listName, options.commentFile)),
                       told);
  }

  if (!options.newListName.empty()) {
    progress.showStep(Step::kZippingNewList);
    tellWhenNotStarted(progress,
                       runCommandInterpreter(console, pkzipListTail(zip, options.archiverSwitches,
                                                                    options.newListName)),
                       told);
    if (withComment) {
      progress.showStep(Step::kAddingZipComments);
      tellWhenNotStarted(
          progress,
          runCommandInterpreter(console,
                                pkzipCommentTail(zip, options.newListName, options.commentFile)),
          told);
    }
  }
}

void runArj(const PackOptions& options, Console& console, PackProgress& progress) {
  bool told = false;
  bool withComment = commentPresent(options, progress);
  ProgramChoice arj = findProgram("ARJ.exe");
  std::string_view commentFile = withComment ? std::string_view(options.commentFile) : "";

  progress.showStep(withComment ? Step::kArjListWithComments : Step::kArjList);
  tellWhenNotStarted(
      progress,
      runProgram(console, arj, arjTail(options.archiverSwitches, options.listName, commentFile)),
      told);

  if (!options.newListName.empty()) {
    progress.showStep(withComment ? Step::kArjNewListWithComments : Step::kArjNewList);
    tellWhenNotStarted(progress,
                       runProgram(console, arj,
                                  arjTail(options.archiverSwitches, options.newListName,
                                          commentFile)),
                       told);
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
