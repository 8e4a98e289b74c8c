// The move of the list archive(s) into the list area's directory, block by block with the task
// bar, the source deleted afterwards. It comes in two halves around the refresh of the archive's
// entry: whatever can fail is done first, so that a failure leaves the entry as it was.
#ifndef QUENDRIX_PACK_ARCHIVE_COPY_H_
#define QUENDRIX_PACK_ARCHIVE_COPY_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pack/packing.h"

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
  std::string workName;       ///< the whole copy under the target's name with ".$$$"; or empty
  bool alreadyThere = false;  ///< source and target are one file: nothing to move
  /// The target is written over in place: a rename would give it another owner or cut it off
  /// from its other links, or no work file can be made beside it.
  bool inPlace = false;
};

/// The first half of a move, as the panel's `step`: the source is copied whole under the work
/// name, which gets the owner and mode of the archive it is to replace. Throws IoError naming the
/// target when the copy cannot be made; the source and the target stay then.
StagedArchive stageArchive(PackProgress& progress, std::string_view source,
                           std::string_view target, PackProgress::Step step);

/// The second half: the work file takes the target's name (or the target is written over in
/// place), the target stands alone for its name in any case, and the source is deleted.
void commitArchive(PackProgress& progress, const StagedArchive& staged);

/// Stages the complete list's archive (and the new-files list's) for `listAreaDir`; nothing when
/// compression is neither "ZIP" nor "ARJ".
std::vector<StagedArchive> stageListArchives(const PackOptions& options,
                                             std::string_view listAreaDir,
                                             PackProgress& progress);

/// Deletes the work files of archives staged but not to be committed: the run ends before.
void discardStagedArchives(const std::vector<StagedArchive>& staged);

/// Commits what stageListArchives staged; false when nothing was staged (no archiver ran).
bool commitListArchives(PackProgress& progress, const std::vector<StagedArchive>& staged);

}  // namespace qx

#endif  // QUENDRIX_PACK_ARCHIVE_COPY_H_
