// Every entry below a directory as it stands, to show that a command changed nothing there.
#ifndef QUENDRIX_TESTS_SUPPORT_TREE_SNAPSHOT_H_
#define QUENDRIX_TESTS_SUPPORT_TREE_SNAPSHOT_H_

#include <filesystem>
#include <map>
#include <string>

namespace qx::testing {

/// Each entry below `root` by its path: its kind and mode, and for a regular file its bytes and
/// modification time to the nanosecond. Two snapshots are equal when nothing was created,
/// removed, written, stamped or had its mode changed in between.
std::map<std::string, std::string> treeSnapshot(const std::filesystem::path& root);

}  // namespace qx::testing

#endif  // QUENDRIX_TESTS_SUPPORT_TREE_SNAPSHOT_H_
