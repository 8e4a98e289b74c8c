// Directory entries on the host. Every change to a directory drops the layer's remembered
// listings, since it may add or remove a case variant of a name.
#include "platform/directory_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/file_access_posix.h"
#include "platform/host_lookup_posix.h"

namespace qx {

namespace {

/// fsync of the directory at the host path `directory`: 0 or the DOS number of the failure.
int syncHostDirectory(const std::string& directory) {
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return dosErrorOnPath(errno, directory);
  int synced = fsync(fd);
  int syncErrno = errno;
  ::close(fd);
  // A directory that cannot be synced (some file systems refuse) has its renames all the same.
  if (synced != 0 && syncErrno != EINVAL && syncErrno != EROFS) return writeFailure(syncErrno);
  return 0;
}

}  // namespace

void renameInDirectory(std::string_view dosDirectory, std::string_view fromName,
                       std::string_view toName) {
  std::string target = std::string(dosDirectory) + "/" + std::string(toName);
  HostPath host = toHostPath(dosDirectory);
  if (host.error != 0) throw IoError(host.error, "writing", target);
  std::string to = host.path + "/" + std::string(toName);
  std::string from = host.path + "/" + std::string(fromName);
  if (rename(from.c_str(), to.c_str()) != 0)
    throw IoError(dosErrorOnPath(errno, to), "writing", target);
  forgetDirectoryListings();
}

void makeDirectory(std::string_view dosPath) {
  HostPath host = toHostPath(dosPath);
  if (host.error != 0) throw IoError(host.error, "creating", std::string(dosPath));
  if (mkdir(host.path.c_str(), 0777) == 0) {
    forgetDirectoryListings();
    return;
  }
  int mkdirErrno = errno;
  struct stat info {};
  if (mkdirErrno == EEXIST && stat(host.path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return;
  int error = mkdirErrno == EEXIST ? kAccessDenied : dosErrorOnPath(mkdirErrno, host.path);
  throw IoError(error, "creating", std::string(dosPath));
}

std::vector<std::string> directoryNames(std::string_view dosPath) {
  std::vector<std::string> names;
  HostPath host = toHostPath(dosPath);
  if (host.error != 0) return names;
  DIR* stream = opendir(host.path.c_str());
  if (!stream) return names;
  while (dirent* entry = readdir(stream)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(stream);
  std::sort(names.begin(), names.end());
  return names;
}

void syncFilesIn(std::string_view dosDirectory, const std::vector<std::string>& names) {
  HostPath host = toHostPath(dosDirectory);
  for (const std::string& name : names) {
    std::string target = std::string(dosDirectory) + "/" + name;
    if (host.error != 0) throw IoError(host.error, "writing", target);
    std::string path = host.path + "/" + name;
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) throw IoError(dosErrorOnPath(errno, path), "writing", target);
    int synced = fsync(fd);
    int syncErrno = errno;
    ::close(fd);
    if (synced != 0) throw IoError(writeFailure(syncErrno), "writing", target);
  }
}

void syncDirectory(std::string_view dosPath) {
  HostPath host = toHostPath(dosPath);
  int error = host.error != 0 ? host.error : syncHostDirectory(host.path);
  if (error != 0) throw IoError(error, "writing", std::string(dosPath));
}

void deleteFile(std::string_view dosPath) {
  HostPath host = toHostPath(dosPath);
  if (host.error != 0) throw IoError(host.error, "deleting", std::string(dosPath));
  struct stat info {};
  if (lstat(host.path.c_str(), &info) != 0)
    throw IoError(dosErrorOnPath(errno, host.path), "deleting", std::string(dosPath));
  // DOS refuses to delete a read-only file, and a directory is not a file.
  if (isReadOnly(info) || S_ISDIR(info.st_mode))
    throw IoError(kAccessDenied, "deleting", std::string(dosPath));
  if (unlink(host.path.c_str()) != 0)
    throw IoError(dosErrorOnPath(errno, host.path), "deleting", std::string(dosPath));
  forgetDirectoryListings();
}

}  // namespace qx
