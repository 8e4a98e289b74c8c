// Opening, creating and writing host files with DOS's behaviour: the read-only attribute is the
// owner's write bit and holds even for root, missing files and directories give DOS's error
// numbers, and time stamps are DOS packed local times.
#include "platform/file_access_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/dos_stamp.h"
#include "platform/host_lookup_posix.h"
#include "platform/stop_signal.h"

namespace qx {

namespace {

/// Attempts at making a file in place of what stands at its name, which another process may put
/// back each time.
constexpr int kCreateAttempts = 8;

/// Creates `path` empty, or empties what stands there (unless `empty` is false: then it is kept to
/// be written over), following a symbolic link as the host does. A read-only file is not replaced
/// (5), whatever the user, and neither is anything but a regular file: a FIFO would take the list
/// until its pipe is full and then hold the run, and its lock, for ever; a device is no list
/// either.
int createFollowingLinks(const std::string& path, int& fd, bool empty) {
  fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) return 0;
  if (errno != EEXIST) return dosErrorOnPath(errno, path);
  // A device may act on being opened: what is seen to be none of ours is not opened at all.
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return kAccessDenied;
  // O_CREAT again: the entry may have gone meanwhile, or be a link to a file yet to be made.
  // Without blocking, for whatever was put there since.
  fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return dosErrorOnPath(errno, path);
  int error = 0;
  if (fstat(fd, &info) != 0)
    error = dosErrorFromErrno(errno);
  else if (!S_ISREG(info.st_mode))
    error = kAccessDenied;
  else if (isReadOnly(info))
    error = kAccessDenied;
  else if (empty && ftruncate(fd, 0) != 0)
    error = dosErrorFromErrno(errno);
  if (error != 0) {
    ::close(fd);
    fd = -1;
  }
  return error;
}

/// Creates `path` without ever writing through what stands at it: the file is made with
/// O_EXCL|O_NOFOLLOW after a link, FIFO or device there (for a work file, anything but a read-only
/// file or a directory) is removed. Under kReplaceLinks a regular file there is emptied in place
/// (or kept to be written over, unless `empty`).
int createNotFollowingLinks(const std::string& path, CreateRule rule, int& fd, bool empty) {
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return 0;
    if (errno != EEXIST) return dosErrorOnPath(errno, path);
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
      if (errno == ENOENT) continue;
      return dosErrorOnPath(errno, path);
    }
    if (S_ISDIR(info.st_mode) || isReadOnly(info)) return kAccessDenied;
    if (S_ISREG(info.st_mode) && rule == CreateRule::kReplaceLinks) {
      // Emptied in place, keeping its owner, mode and links, unless it was swapped meanwhile.
      fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0 && (errno == ENOENT || errno == ELOOP)) continue;
      if (fd < 0) return dosErrorOnPath(errno, path);
      struct stat opened {};
      if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
        int error = 0;
        if (isReadOnly(opened))
          error = kAccessDenied;
        else if (empty && ftruncate(fd, 0) != 0)
          error = dosErrorFromErrno(errno);
        if (error == 0) return 0;
        ::close(fd);
        fd = -1;
        return error;
      }
      ::close(fd);
      fd = -1;
      continue;
    }
    if (unlink(path.c_str()) != 0 && errno != ENOENT) return dosErrorOnPath(errno, path);
  }
  return kAccessDenied;
}

/// The host path of `dosPath` with its directory mapped and its last component as written.
HostPath toHostPathExactName(std::string_view dosPath) {
  if (dosPath.find('\0') != std::string_view::npos) return {std::string(), kPathNotFound};
  size_t cut = dosPath.find_last_of("\\/:");
  if (cut == std::string_view::npos) return {std::string(dosPath), 0};
  std::string_view directory = dosPath.substr(0, cut + 1);
  HostPath host = toHostPath(directory);
  if (host.error == 0) {
    if (!host.path.empty() && host.path.back() != '/') host.path += '/';
    host.path.append(dosPath.substr(cut + 1));
  }
  return host;
}

}  // namespace

int openExisting(std::string_view dosPath, int flags, int& fd, struct stat& info,
                 std::string* hostPath) {
  fd = -1;
  flags |= O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  // An open that succeeds as written reaches the entry toHostPath would have found there; any
  // failure is left to the mapped path, which also gives the error its DOS number.
  std::string asWritten = pathAsWritten(dosPath);
  int opened = asWritten.empty() ? -1 : ::open(asWritten.c_str(), flags);
  HostPath host{std::move(asWritten), 0};
  if (opened < 0) {
    host = toHostPath(dosPath);
    if (host.error != 0) return host.error;
    opened = ::open(host.path.c_str(), flags);
  }
  if (hostPath) *hostPath = host.path;
  if (opened < 0) {
    int openErrno = errno;
    // ELOOP also stands for a loop of links on the way to the name, which is a path not found.
    struct stat atName {};
    if (openErrno == ELOOP && (flags & O_NOFOLLOW) != 0 &&
        lstat(host.path.c_str(), &atName) == 0 && S_ISLNK(atName.st_mode))
      return kFileNotFound;
    return dosErrorOnPath(openErrno, host.path);
  }
  int error = 0;
  if (fstat(opened, &info) != 0)
    error = dosErrorFromErrno(errno);
  else if (S_ISDIR(info.st_mode))
    error = kAccessDenied;
  else if (!S_ISREG(info.st_mode))
    error = kFileNotFound;
  if (error != 0) {
    ::close(opened);
    return error;
  }
  fd = opened;
  return 0;
}

bool isReadOnly(const struct stat& info) {
  return S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0;
}

int createEmpty(std::string_view dosPath, CreateRule rule, int& fd, bool exactName, bool empty) {
  fd = -1;
  HostPath host = exactName ? toHostPathExactName(dosPath) : toHostPath(dosPath);
  if (host.error != 0) return host.error;
  int error = rule == CreateRule::kFollowLinks
                  ? createFollowingLinks(host.path, fd, empty)
                  : createNotFollowingLinks(host.path, rule, fd, empty);
  if (error == 0) forgetDirectoryListings();
  return error;
}

int writeFailure(int hostErrno) {
  switch (hostErrno) {
    case EBADF:
    case EACCES:
    case EPERM:
    case EROFS:
      return kAccessDenied;
    case EIO:
      return kGeneralFailure;
    default:
      return kDiskWriteError;
  }
}

int writeAll(int fd, const uint8_t* bytes, size_t size, int64_t offset) {
  while (size > 0) {
    ssize_t written = offset < 0 ? ::write(fd, bytes, size) : ::pwrite(fd, bytes, size, offset);
    // An interrupted write is tried again, unless the run has been told to stop meanwhile.
    if (written < 0 && errno == EINTR) {
      stopIfSignalled();
      continue;
    }
    if (written < 0) return writeFailure(errno);
    if (written == 0) return kDiskWriteError;
    bytes += written;
    size -= static_cast<size_t>(written);
    if (offset >= 0) offset += written;
  }
  return 0;
}

FileVersion versionOf(const struct stat& info) {
  auto nanoseconds = [](const timespec& at) {
    return static_cast<int64_t>(at.tv_sec) * 1000000000 + at.tv_nsec;
  };
  FileVersion version;
  version.device = info.st_dev;
  version.inode = info.st_ino;
  version.size = info.st_size;
  version.modifiedNs = nanoseconds(info.st_mtim);
  version.changedNs = nanoseconds(info.st_ctim);
  return version;
}

uint32_t packTime(time_t seconds) {
  tm local{};
  localtime_r(&seconds, &local);
  return packDosStamp(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                      local.tm_min, local.tm_sec);
}

timespec unpackTime(uint32_t packed) {
  tm local{};
  local.tm_year = static_cast<int>((packed >> 25) & 0x7F) + 80;
  local.tm_mon = static_cast<int>((packed >> 21) & 0x0F) - 1;
  local.tm_mday = static_cast<int>((packed >> 16) & 0x1F);
  local.tm_hour = static_cast<int>((packed >> 11) & 0x1F);
  local.tm_min = static_cast<int>((packed >> 5) & 0x3F);
  local.tm_sec = static_cast<int>(packed & 0x1F) * 2;
  local.tm_isdst = -1;
  timespec moment{};
  moment.tv_sec = mktime(&local);
  return moment;
}

}  // namespace qx
