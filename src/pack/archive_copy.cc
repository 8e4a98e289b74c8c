// The move of the list archives into the list area's directory. It is a copy block by block, so
// that the task bar can follow it, under a work name that becomes the archive's only once the copy
// is whole; the source is deleted only then. The board serves the archive as the file it was: the
// copy takes over its owner and mode, and where a rename would change what the board sees (other
// links to the archive, an owner this user cannot give) or cannot be made (a list directory this
// user may not write), the archive is written over in place instead.
#include "pack/archive_copy.h"

#include <string>
#include <vector>

#include "pack/list_archives.h"
#include "platform/platform.h"

namespace qx {

namespace {

/// The name the archive is copied under until it is whole: the target's, with extension "$$$".
std::string workNameOf(std::string_view target) {
  size_t nameStart = target.find_last_of("\\/:");
  nameStart = nameStart == std::string_view::npos ? 0 : nameStart + 1;
  size_t dot = target.find('.', nameStart);
  return std::string(target.substr(0, dot)) + ".$$$";
}

/// Copies `from` into `to` from their starts, the task bar following each block.
void copyBlocks(PackProgress& progress, RecordFile& from, RecordFile& to) {
  // A stopped run finishes the copy first: written over in place, a half copy would be what
  // callers download.
  StopDeferral wholeCopy;
  const uint64_t size = from.byteSize();
  std::vector<uint8_t> block(kCopyBlockSize);
  uint64_t copied = 0;
  size_t count = 0;
  from.seek(0);
  do {
    count = from.readBytes(block.data(), block.size());
    if (count > 0) {
      copied += count;
      to.writeBytes(block.data(), count);
    }
    progress.showTaskProgress(copyProgress(copied, size));
  } while (count > 0);
}

void deleteQuietly(const std::string& dosPath) {
  try {
    deleteFile(dosPath);
  } catch (const IoError&) {
    // The report the caller is making matters more than a work file left behind.
  }
}

/// The copy under the work name, with the old archive's owner and mode; whether a rename of it
/// would keep what the board sees of the archive.
bool copyUnderWorkName(PackProgress& progress, RecordFile& from, const StagedArchive& staged,
                       const EntryAtPath& old) {
  RecordFile to;
  try {
    to.create(staged.workName, 1, CreateRule::kExclusive);
    copyBlocks(progress, from, to);
    bool keeps = true;
    if (old.kind == EntryAtPath::Kind::kRegular)
      keeps = to.setOwnerAndMode(old.owner, old.group, old.mode) && old.links == 1;
    to.close();
    return keeps;
  } catch (const IoError& error) {
    to.close();
    deleteQuietly(staged.workName);
    // The operator knows the archive by its own name, not by the work name.
    throw IoError(error.code(), error.operation(), staged.target);
  }
}

}  // namespace

double copyProgress(uint64_t copied, uint64_t size) {
  if (size == 0) return 100.0;
  return static_cast<double>(copied) / static_cast<double>(size) * 100.0;
}

StagedArchive stageArchive(PackProgress& progress, std::string_view source,
                           std::string_view target, PackProgress::Step step) {
  StagedArchive staged;
  staged.source = std::string(source);
  staged.target = std::string(target);
  staged.step = step;
  RecordFile from;
  from.openOrThrow(source, 1, kOpenReadWrite);
  // A list area whose directory is the working directory already holds the archive; creating the
  // target would empty the source, and deleting it afterwards would lose the archive. The host
  // decides, not the path texts: the list area may be reached through a link.
  if (sameFile(source, target)) {
    progress.showStep(step);
    progress.finishTaskBar();
    staged.alreadyThere = true;
    return staged;
  }
  // A target the operator made read-only stays as it is, as it would if it were written over;
  // a directory or a device there is no archive to replace.
  EntryAtPath old = entryAt(target);
  bool readOnly = old.kind == EntryAtPath::Kind::kRegular && (old.mode & 0200) == 0;
  if (readOnly || old.kind == EntryAtPath::Kind::kOther)
    throw IoError(kAccessDenied, "creating", staged.target);

  // The copy takes the target's name only once it is whole: a disk that fills up on the way must
  // not leave callers a piece of tonight's archive in place of yesterday's.
  staged.workName = workNameOf(target);
  progress.showStep(step);
  try {
    staged.inPlace = !copyUnderWorkName(progress, from, staged, old);
  } catch (const IoError& error) {
    // No work file beside an archive this user may still write: it is written over in place.
    if (error.code() != kAccessDenied || old.kind != EntryAtPath::Kind::kRegular) throw;
    RecordFile probe;
    int access = probe.open(target, 1, kOpenReadWrite);
    if (access != 0) throw IoError(access, "creating", staged.target);
    staged.workName.clear();
    staged.inPlace = true;
  }
  if (!staged.inPlace || !staged.workName.empty()) progress.finishTaskBar();
  return staged;
}

void commitArchive(PackProgress& progress, const StagedArchive& staged) {
  if (staged.alreadyThere) return;
  try {
    if (staged.inPlace) {
      RecordFile from;
      from.openOrThrow(staged.source, 1, kOpenReadWrite);
      RecordFile to;
      to.create(staged.target, 1, CreateRule::kReplaceLinks);
      // Without a work file the copy itself happens now, and the task bar shows it.
      if (staged.workName.empty()) progress.showStep(staged.step);
      copyBlocks(progress, from, to);
      to.close();
      if (staged.workName.empty()) progress.finishTaskBar();
      if (!staged.workName.empty()) deleteFile(staged.workName);
    } else {
      renameFile(staged.workName, staged.target);
    }
  } catch (const IoError& error) {
    if (!staged.workName.empty()) deleteQuietly(staged.workName);
    throw IoError(error.code(), error.operation(), staged.target);
  }
  // The board looks names up ignoring case: an older variant of the name left beside the new
  // archive could be the one it offers callers.
  removeOtherCaseVariants(staged.target);
  deleteFile(staged.source);
}

std::vector<StagedArchive> stageListArchives(const PackOptions& options,
                                             std::string_view listAreaDir,
                                             PackProgress& progress) {
  std::vector<StagedArchive> staged;
  std::string_view extension = archiveExtension(options.compression);
  // No archiver ran: the plain lists stay in the working directory.
  if (extension.empty()) return staged;

  auto stage = [&](const std::string& baseName, PackProgress::Step step) {
    std::string name = baseName + std::string(extension);
    staged.push_back(
        stageArchive(progress, name, std::string(listAreaDir) + "\\" + name, step));
  };
  stage(options.listName, PackProgress::Step::kCopyingList);
  try {
    if (!options.newListName.empty())
      stage(options.newListName, PackProgress::Step::kCopyingNewList);
  } catch (const IoError&) {
    // Neither archive moves: the list area keeps no work file of the one that could be copied.
    discardStagedArchives(staged);
    throw;
  }
  return staged;
}

void discardStagedArchives(const std::vector<StagedArchive>& staged) {
  for (const StagedArchive& archive : staged)
    if (!archive.workName.empty()) deleteQuietly(archive.workName);
}

bool commitListArchives(PackProgress& progress, const std::vector<StagedArchive>& staged) {
  for (const StagedArchive& archive : staged) commitArchive(progress, archive);
  return !staged.empty();
}

}  // namespace qx
