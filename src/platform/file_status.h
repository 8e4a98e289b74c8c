// What the host says of the file a path reaches, without opening it: its version, what kind of
// entry stands at the name with its owner and mode, and whether two paths reach one file.
#ifndef QUENDRIX_PLATFORM_FILE_STATUS_H_
#define QUENDRIX_PLATFORM_FILE_STATUS_H_

#include <cstdint>
#include <string_view>

namespace qx {

/// What tells one version of a file from another: which file it is, and its length and times of
/// change to the nanosecond. Two versions taken with nothing written in between are equal.
struct FileVersion {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = -1;  ///< -1: there is no file
  int64_t modifiedNs = 0;
  int64_t changedNs = 0;
  bool operator==(const FileVersion&) const = default;
};

/// The version of the file a path reaches now (size -1 when there is none).
FileVersion fileVersion(std::string_view dosPath);

/// What stands at a path, looked at without following a link there.
struct EntryAtPath {
  enum class Kind { kNone, kRegular, kLink, kOther };
  Kind kind = Kind::kNone;
  uint32_t owner = 0;
  uint32_t group = 0;
  uint32_t mode = 0;  ///< the permission bits
  uint64_t links = 0;
};
EntryAtPath entryAt(std::string_view dosPath);

/// True when both paths reach one existing file (the same device and inode), however each is
/// spelled: through a link, a bind mount or a drive that maps onto the working directory.
bool sameFile(std::string_view dosPathA, std::string_view dosPathB);

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_FILE_STATUS_H_
