// The move of the list archives into the list area's directory. It is a copy block by block, so
// that the task bar can follow it, under a work name that becomes the archive's only once the copy
// is whole; the source is deleted only then.
#include "pack/archive_copy.h"

#include <string>
#include <vector>

#include "pack/list_archives.h"
#include "platform/platform.h"
#include "run/run_state.h"
#include "run/status_panel.h"

namespace qx {

namespace {

constexpr std::string_view kCopyingList = "Copying Files List              ";
constexpr std::string_view kCopyingNewList = "Copying New Files List          ";

/// The name the archive is copied under until it is whole: the target's, with extension "$$$".
std::string workNameOf(std::string_view target) {
  size_t nameStart = target.find_last_of("\\/:");
  nameStart = nameStart == std::string_view::npos ? 0 : nameStart + 1;
  size_t dot = target.find('.', nameStart);
  return std::string(target.substr(0, dot)) + ".$$$";
}

}  // namespace

double copyProgress(uint64_t copied, uint64_t size) {
  if (size == 0) return 100.0;
  return static_cast<double>(copied) / static_cast<double>(size) * 100.0;
}

void moveArchive(Console& console, int recordOpenMode, std::string_view source,
                 std::string_view target, std::string_view message) {
  RecordFile from;
  from.openOrThrow(source, 1, recordOpenMode);
  // A list area whose directory is the working directory already holds the archive; creating the
  // target would empty the source, and deleting it afterwards would lose the archive. The host
  // decides, not the path texts: the list area may be reached through a link.
  if (sameFile(source, target)) {
    console.setForeground(kWhite);
    showStep(console, message);
    finishTaskBar(console);
    return;
  }
  // A target the operator made read-only stays as it is, as it would if it were written over.
  RecordFile existing;
  int access = existing.open(target, 1, kOpenReadWrite);
  existing.close();
  if (access != 0 && access != kFileNotFound)
    throw IoError(access, "creating", std::string(target));

  // The copy takes the target's name only once it is whole: a disk that fills up on the way must
  // not leave callers a piece of tonight's archive in place of yesterday's.
  std::string workName = workNameOf(target);
  RecordFile to;
  to.create(workName, 1);
  const uint64_t size = from.byteSize();

  console.setForeground(kWhite);
  showStep(console, message);
  std::vector<uint8_t> block(kCopyBlockSize);
  uint64_t copied = 0;
  size_t count = 0;
  try {
    do {
      count = from.readBytes(block.data(), block.size());
      if (count > 0) {
        copied += count;
        to.writeBytes(block.data(), count);
      }
      showTaskProgress(console, copyProgress(copied, size));
    } while (count > 0);
    to.close();
    renameFile(workName, target);
  } catch (const IoError& error) {
    to.close();
    try {
      deleteFile(workName);
    } catch (const IoError&) {
      // The report below matters more than a work file left behind.
    }
    // The operator knows the archive by its own name, not by the work name.
    throw IoError(error.code(), error.operation(), std::string(target));
  }
  finishTaskBar(console);
  // The board looks names up ignoring case: an older variant of the name left beside the new
  // archive could be the one it offers callers.
  removeOtherCaseVariants(target);

  from.close();
  deleteFile(source);
}

void copyListArchives(RunState& run) {
  const RunOptions& options = run.options;
  std::string_view extension = archiveExtension(options.compression);
  // No archiver ran: the plain lists stay in the working directory and the total bar where the
  // area pass left it.
  if (extension.empty()) return;

  auto move = [&](const std::string& baseName, std::string_view message) {
    std::string name = baseName + std::string(extension);
    moveArchive(run.console, run.recordOpenMode, name, run.listAreaDir + "\\" + name, message);
  };
  move(options.listName, kCopyingList);
  if (isYes(options.makeNewList)) move(options.newListName, kCopyingNewList);
  showTotalFinished(run.console);
}

}  // namespace qx
