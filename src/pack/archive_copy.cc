// The move of the list archives into the list area's directory. It is a copy block by block and a
// delete, so that the task bar can follow it, and the source is deleted only once the whole
// archive has been written.
#include "pack/archive_copy.h"

#include <string>
#include <vector>

#include "platform/platform.h"
#include "run/run_state.h"
#include "run/status_panel.h"

namespace qx {

namespace {

constexpr std::string_view kCopyingList = "Copying Files List              ";
constexpr std::string_view kCopyingNewList = "Copying New Files List          ";

/// The archive's extension, or nothing when no archiver ran.
std::string_view archiveExtension(std::string_view compression) {
  if (compression == "ZIP") return ".zip";
  if (compression == "ARJ") return ".arj";
  return {};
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
  // target would empty the source, and deleting it afterwards would lose the archive.
  if (expandPath(source) == expandPath(target)) {
    console.setForeground(kWhite);
    showStep(console, message);
    finishTaskBar(console);
    return;
  }
  RecordFile to;
  to.create(target, 1);
  const uint64_t size = from.byteSize();

  console.setForeground(kWhite);
  showStep(console, message);
  std::vector<uint8_t> block(kCopyBlockSize);
  uint64_t copied = 0;
  size_t count = 0;
  do {
    count = from.readBytes(block.data(), block.size());
    if (count > 0) {
      copied += count;
      // A short write throws, so the source is never deleted after an incomplete copy.
      to.writeBytes(block.data(), count);
    }
    showTaskProgress(console, copyProgress(copied, size));
  } while (count > 0);
  finishTaskBar(console);

  from.close();
  to.close();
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
