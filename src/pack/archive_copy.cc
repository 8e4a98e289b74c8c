// The move of the list archives into the list area's directory. It is a copy block by block, so
// that the task bar can follow it, under a work name beside the archive, synced, that becomes the
// archive's by a rename only once the copy is whole on the disk; the source is deleted only then.
// The board serves the archive as the file it was: the copy takes over its owner and mode where
// the host allows. An archive with other links is written over in place, so that they show
// tonight's archive too, and so is one in a list directory this user may not write; either is
// written over only once the disk has room for it whole, and never emptied first.
#include "pack/archive_copy.h"

#include <memory>
#include <string>
#include <vector>

#include "pack/list_archives.h"
#include "platform/directory_entries.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/file_status.h"
#include "platform/open_rules.h"
#include "platform/record_file.h"
#include "platform/stop_signal.h"
#include "platform/work_file.h"

namespace qx {

namespace {

/// The name the archive is copied under until it is whole: the target's, with extension "$$$".
std::string workNameOf(std::string_view target) {
  size_t nameStart = target.find_last_of("\\/:");
  nameStart = nameStart == std::string_view::npos ? 0 : nameStart + 1;
  size_t dot = target.find('.', nameStart);
  return std::string(target.substr(0, dot)) + ".$$$";
}

/// Copies `from` over `to` from their starts, the task bar following each block.
void copyBlocks(PackProgress& progress, RecordFile& from, RecordFile& to) {
  const uint64_t size = from.byteSize();
  std::vector<uint8_t> block(kCopyBlockSize);
  uint64_t copied = 0;
  size_t count = 0;
  from.seek(0);
  to.seek(0);
  do {
    count = from.readBytes(block.data(), block.size());
    if (count > 0) {
      copied += count;
      to.writeBytes(block.data(), count);
    }
    progress.showTaskProgress(copyProgress(copied, size));
  } while (count > 0);
}

/// Throws the error DOS would give for replacing the archive at `target`: another entry of its
/// name in another case that cannot be deleted stops the move before anything is copied, so that
/// no archive is published beside a variant the board could still offer.
void requireReplaceableVariants(std::string_view target) {
  for (const std::string& variant : caseVariants(target)) {
    if (sameFile(variant, target)) continue;
    EntryAtPath entry = entryAt(variant);
    if (entry.kind == EntryAtPath::Kind::kOther ||
        (entry.kind == EntryAtPath::Kind::kRegular && (entry.mode & 0200) == 0))
      throw IoError(kAccessDenied, "deleting", variant);
  }
}

/// The directory part of `target`, as written.
std::string directoryOf(std::string_view target) {
  size_t end = target.find_last_of("\\/:");
  if (end == std::string_view::npos) return ".";
  return std::string(target.substr(0, end + 1));
}

/// Whether the archive `old` in the directory `directory` may be written over in place. Whoever
/// may write the directory may have made its other link, to any file the host lets them link
/// (one of root's, where hard links are not protected): written in place, that file would get
/// the archive with this run's rights. A file of the directory's own owner, in a directory nobody
/// else may write, can only have been linked by that owner, who may write it anyway.
bool writtenOverSafely(const EntryAtPath& old, const EntryAtPath& directory) {
  return old.owner == directory.owner && (directory.mode & 022) == 0;
}

/// The copy as a work file beside the target, whole on the disk, with the old archive's owner
/// and mode.
std::unique_ptr<WorkFile> copyUnderWorkName(PackProgress& progress, RecordFile& from,
                                            const StagedArchive& staged, const EntryAtPath& old) {
  auto work = std::make_unique<WorkFile>();
  work->create(staged.workName, staged.target, 1);
  RecordFile& to = work->file();
  copyBlocks(progress, from, to);
  // Not keeping the owner (a user who is not root) still replaces the archive: this user
  // may write the directory, so the board's next runs may replace it again.
  if (old.kind == EntryAtPath::Kind::kRegular) to.setOwnerAndMode(old.owner, old.group, old.mode);
  to.sync();
  to.close();
  return work;
}

/// Writes the staged copy (or the source, when there is none) over the target in place. The
/// disk's room for the whole archive is taken before the first byte is written, and the old
/// bytes are cut off only after the new ones: a full disk leaves yesterday's archive as it was.
void writeInPlace(PackProgress& progress, StagedArchive& staged, bool& overwriting) {
  // A stop waits: a half-written archive would be what callers download.
  StopDeferral wholeCopy;
  RecordFile source;
  if (!staged.work) source.openOrThrow(staged.source, 1, 0);
  if (staged.work) staged.work->reopenForReading();
  RecordFile& from = staged.work ? staged.work->file() : source;
  RecordFile to;
  int error = to.open(staged.target, 1, kOpenReadWrite, OpenRule::kRefuseLinks);
  if (error != 0) throw IoError(error, "creating", staged.target);
  const uint64_t size = from.byteSize();
  to.reserve(size);
  overwriting = true;
  progress.showStep(staged.step);
  copyBlocks(progress, from, to);
  to.truncate(size);
  to.sync();
  to.close();
  progress.finishTaskBar();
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
    staged.committed = true;
    return staged;
  }
  // A target the operator made read-only stays as it is, as it would if it were written over;
  // a directory or a device there is no archive to replace.
  EntryAtPath old = entryAt(target);
  bool readOnly = old.kind == EntryAtPath::Kind::kRegular && (old.mode & 0200) == 0;
  if (readOnly || old.kind == EntryAtPath::Kind::kOther)
    throw IoError(kAccessDenied, "creating", staged.target);
  requireReplaceableVariants(target);

  staged.workName = workNameOf(target);
  // Only a regular file this user may write, and no other user could have linked elsewhere, is
  // written over in place.
  bool writable = false;
  if (old.kind == EntryAtPath::Kind::kRegular && writtenOverSafely(old, entryAt(directoryOf(target)))) {
    RecordFile probe;
    writable = probe.open(target, 1, kOpenReadWrite, OpenRule::kRefuseLinks) == 0;
  }
  progress.showStep(step);
  try {
    staged.work = copyUnderWorkName(progress, from, staged, old);
  } catch (const IoError& error) {
    // Something planted at the work name (another's directory) is not removed, and the archive
    // is not written over in place instead: the operator is told which name it is. No work file
    // beside an archive this user may still write: it is written over in place at the commit,
    // and only then.
    if (error.path() == staged.workName) throw;
    if (error.code() != kAccessDenied || !writable) {
      // The operator knows the archive by its own name, not by the work name.
      throw IoError(error.code(), error.operation(), staged.target);
    }
    staged.workName.clear();
    staged.inPlace = true;
    return staged;
  }
  progress.finishTaskBar();
  staged.inPlace = old.kind == EntryAtPath::Kind::kRegular && old.links > 1 && writable;
  return staged;
}

void commitArchive(PackProgress& progress, StagedArchive& staged) {
  if (staged.committed) return;
  bool overwriting = false;
  try {
    if (staged.inPlace) {
      writeInPlace(progress, staged, overwriting);
      staged.committed = true;
      if (staged.work) staged.work->discard();
    } else {
      staged.work->publish();
      staged.committed = true;
    }
  } catch (const IoError& error) {
    // An archive the disk failed under after its room was taken is no longer yesterday's: the
    // whole copy beside it takes its name, at the price of its other links.
    if (overwriting && !staged.committed && staged.work) {
      try {
        staged.work->publish();
        staged.committed = true;
      } catch (const IoError&) {
      }
    }
    if (staged.work) staged.work->discard();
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
  // A staged copy a killed run left goes even when tonight's run makes no such list or archive.
  for (const std::string& name : {options.listName, options.newListName, options.unmadeListName})
    if (!name.empty()) removeLeftoverWork(workNameOf(std::string(listAreaDir) + "\\" + name));
  // No archiver ran: the plain lists stay in the working directory.
  const std::vector<std::string> names = listArchiveNames(options);
  const PackProgress::Step steps[] = {PackProgress::Step::kCopyingList,
                                      PackProgress::Step::kCopyingNewList};
  try {
    for (size_t i = 0; i < names.size(); ++i)
      staged.push_back(stageArchive(progress, names[i], listAreaArchivePath(listAreaDir, names[i]),
                                    steps[i]));
  } catch (...) {
    // Neither archive moves: the list area keeps no work file of the one that could be copied.
    discardStagedArchives(staged);
    throw;
  }
  return staged;
}

void discardStagedArchives(std::vector<StagedArchive>& staged) {
  for (StagedArchive& archive : staged)
    if (!archive.committed && archive.work) archive.work->discard();
}

bool commitListArchives(PackProgress& progress, std::vector<StagedArchive>& staged) {
  try {
    for (StagedArchive& archive : staged) commitArchive(progress, archive);
  } catch (...) {
    discardStagedArchives(staged);
    throw;
  }
  return !staged.empty();
}

}  // namespace qx
