// The move of the list archive(s) into the list area's directory, block by block with the task
// bar, the source deleted afterwards. It comes in two halves: every archive is staged whole beside
// the one it replaces before any is committed, and the archives' entries are refreshed only after
// the commit, so that an archive and its entry always agree on which night it is from.
#ifndef QUENDRIX_PACK_ARCHIVE_COPY_H_
#define QUENDRIX_PACK_ARCHIVE_COPY_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pack/packing.h"
#include "platform/work_file.h"

namespace qx {

constexpr size_t kCopyBlockSize = 10000;

/// The task bar's percentage after `copied` of `size` bytes; an empty archive is copied whole at
/// once, so it shows 100.
double copyProgress(uint64_t copied, uint64_t size);

/// One archive on its way into the list area.
struct StagedArchive {
  std::string source;
  std::string target;
  PackProgress::Step step = PackProgress::Step::kCopyingList;
  std::string workName;  ///< the whole copy under the target's name with ".$$$"; or empty
  /// The whole copy, held open from staging to commit: nothing at any name in the list area is
  /// taken for it. Null when there is none.
  std::unique_ptr<WorkFile> work;
  /// The target is written over in place when committed: other links to it would be cut off by
  /// a rename, or no work file can be made beside it (a list directory this user may not write).
  /// Only an archive of the directory's owner, in a directory nobody else may write, is: any
  /// other's second link may have been made to a file this run must not write.
  bool inPlace = false;
  /// The list area's name holds tonight's archive (source and target are one file from the
  /// start); what the archive's entry may now say.
  bool committed = false;
};

/// The first half of a move, as the panel's `step`: the source is copied whole, synced, under the
/// work name beside the target, with the owner and mode of the archive it is to replace. Nothing
/// the board serves changes. Throws IoError naming the target when the copy cannot be made (the
/// source and the target stay then, and no work file); a stop signal stops it, and no work file
/// stays either.
StagedArchive stageArchive(PackProgress& progress, std::string_view source,
                           std::string_view target, PackProgress::Step step);

/// The second half: the work file takes the target's name by a rename (or, for an archive
/// written over in place, its bytes go over the target once the disk has room for them whole),
/// the target stands alone for its name in any case, and the source is deleted. Marks `staged`
/// committed once the target is tonight's archive, failure or not.
void commitArchive(PackProgress& progress, StagedArchive& staged);

/// Stages the complete list's archive (and the new-files list's) for `listAreaDir`; nothing when
/// compression is neither "ZIP" nor "ARJ". The work files a killed run left for either list go
/// first, whichever lists this run makes. On any failure or stop, no work file stays.
std::vector<StagedArchive> stageListArchives(const PackOptions& options,
                                             std::string_view listAreaDir,
                                             PackProgress& progress);

/// Deletes the work files of archives staged and not committed: the run ends before.
void discardStagedArchives(std::vector<StagedArchive>& staged);

/// Commits what stageListArchives staged, in order; false when nothing was staged (no archiver
/// ran). On a failure the work files not yet committed are deleted, and `staged` says which
/// archives were.
bool commitListArchives(PackProgress& progress, std::vector<StagedArchive>& staged);

}  // namespace qx

#endif  // QUENDRIX_PACK_ARCHIVE_COPY_H_
