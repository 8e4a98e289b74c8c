// What the layer's POSIX file units share: how an existing file is opened and a new one made by
// the rules of open_rules.h, the read-only attribute, how a write is carried out and its failure
// numbered, and what a file's status says as a version and as a DOS stamp. Only the layer's own
// *_posix.cc files include it.
#ifndef QUENDRIX_PLATFORM_FILE_ACCESS_POSIX_H_
#define QUENDRIX_PLATFORM_FILE_ACCESS_POSIX_H_

#include <sys/stat.h>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/file_status.h"
#include "platform/open_rules.h"

namespace qx {

/// Opens an existing file with `flags`, its status in `info`. Never waits: a FIFO without a writer
/// or a device would hold a nightly run for ever, so the open does not block and only a regular
/// file is taken. A directory is not a file to DOS (5); a FIFO or a device is a file that is not
/// there (2), and so is a symbolic link at the name when `flags` hold O_NOFOLLOW. A terminal
/// opened this way never becomes the process's own. `hostPath`, when given, gets the host path
/// the DOS path led to.
int openExisting(std::string_view dosPath, int flags, int& fd, struct stat& info,
                 std::string* hostPath = nullptr);

/// The DOS read-only attribute: a regular file without its owner's write bit.
bool isReadOnly(const struct stat& info);

/// Creates a file empty, or empties the entry that matches its name ignoring case (unless
/// `exactName`), by `rule`; unless `empty` is false, when a regular file there keeps what it holds.
int createEmpty(std::string_view dosPath, CreateRule rule, int& fd, bool exactName = false,
                bool empty = true);

/// The DOS number for a write the host refused: access denied for a handle or file that may not
/// be written, a general failure for a device that failed (EIO), otherwise the write could not
/// be completed (101).
int writeFailure(int hostErrno);

/// Writes all of `size` bytes at `offset` (or at the file position when offset is negative);
/// returns 0 or the DOS error number. A write that makes no progress counts as a full disk.
int writeAll(int fd, const uint8_t* bytes, size_t size, int64_t offset);

FileVersion versionOf(const struct stat& info);

/// A file time as the packed DOS stamp of its local time, and back.
uint32_t packTime(time_t seconds);
timespec unpackTime(uint32_t packed);

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_FILE_ACCESS_POSIX_H_
