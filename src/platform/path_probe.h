// What stands at a DOS path on the host, looked at without opening, creating or touching
// anything: the lines that name what a run looked for, and the check of a board, tell the
// operator which host file a DOS path reached and why it could not be used.
#ifndef QUENDRIX_PLATFORM_PATH_PROBE_H_
#define QUENDRIX_PLATFORM_PATH_PROBE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/open_rules.h"

namespace qx {

struct PathProbe {
  enum class Kind {
    kRegular,     ///< a regular file
    kMissing,     ///< nothing at the name
    kNotRegular,  ///< a directory, FIFO, device or a link that leads nowhere
    kLink,        ///< a symbolic link where the rule refuses links
    kUnreachable  ///< the directory that should hold it cannot be reached or searched
  };
  Kind kind = Kind::kMissing;
  std::string dosPath;
  std::string hostPath;  ///< empty when the path is on a drive the map does not name
  int error = 0;         ///< kUnreachable: the DOS error number any operation would fail with
  uint64_t size = 0;     ///< kRegular: its length
  bool writable = false;  ///< kRegular: the run may write it (owner's write bit, host access);
                          ///< otherwise: a file may be created at the name
  std::string otherKind;  ///< kNotRegular: "a directory", "a FIFO", ...
};

/// Looks at `dosPath` as a run would open it by `rule`.
PathProbe probePath(std::string_view dosPath, OpenRule rule = OpenRule::kFollowLinks);

/// "DOSPATH is HOSTPATH", or for a path on a drive the map does not name "DOSPATH (drive X: is
/// not in the drive map, QUENDRIX_DRIVES=...)" with the map as it was read.
std::string probedPathText(const PathProbe& probe);

/// Why the file cannot be opened, in words ("not found", "a FIFO, not a regular file", ...);
/// empty for a regular file.
std::string probeProblemText(const PathProbe& probe);

/// The drive map as the run reads it: "QUENDRIX_DRIVES=..." or "QUENDRIX_DRIVES is not set".
std::string driveMapText();

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_PATH_PROBE_H_
