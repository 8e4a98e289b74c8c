// Snapshots through the standard library: links are described, never followed.
#include "support/tree_snapshot.h"

#include "support/file_text.h"

namespace qx::testing {

namespace fs = std::filesystem;

// Walks the tree once and turns each entry into a text keyed by its path. The map orders the
// paths, so two snapshots compare with == whatever order the directory was read in.
std::map<std::string, std::string> treeSnapshot(const fs::path& root) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // symlink_status() describes the link itself, so a dangling link is recorded too and its
    // target's state does not matter.
    fs::file_status status = entry.symlink_status();
    std::string description = std::to_string(static_cast<int>(status.type())) + " " +
                              std::to_string(static_cast<unsigned>(status.permissions()));
    if (fs::is_symlink(status)) {
      description += " -> " + fs::read_symlink(entry.path()).string();
    } else if (fs::is_regular_file(status)) {
      description += " @" + std::to_string(entry.last_write_time().time_since_epoch().count()) +
                     " " + fileText(entry.path().string());
    }
    entries[entry.path().string()] = description;
  }
  return entries;
}

}  // namespace qx::testing
