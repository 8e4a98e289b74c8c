// The move of the list archive(s) into the list area's directory, block by block with the task
// bar, the source deleted afterwards.
#ifndef QUENDRIX_PACK_ARCHIVE_COPY_H_
#define QUENDRIX_PACK_ARCHIVE_COPY_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qx {

class Console;
struct RunState;

constexpr size_t kCopyBlockSize = 10000;

/// The task bar's percentage after `copied` of `size` bytes; an empty archive is copied whole at
/// once, so it shows 100.
double copyProgress(uint64_t copied, uint64_t size);

/// Moves `source` to `target` with `message` on the Processing row; the source stays when any
/// step fails.
void moveArchive(Console& console, int recordOpenMode, std::string_view source,
                 std::string_view target, std::string_view message);

/// Moves the complete list's archive (and the new-files list's) into run.listAreaDir and shows the
/// total bar at 100. Nothing is moved when compression is neither "ZIP" nor "ARJ".
void copyListArchives(RunState& run);

}  // namespace qx

#endif  // QUENDRIX_PACK_ARCHIVE_COPY_H_
