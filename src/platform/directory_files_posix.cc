// Files measured on the host by lstat and stat alone, so that a file of any owner or mode is
// measured and nothing is opened, least of all a FIFO or a device.
#include "platform/directory_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/host_lookup_posix.h"

namespace qx {

namespace {

/// measureFile of a host path; `found` tells whether anything stands at the name, `foreignLink`
/// whether that is a link not followed for its owner.
int measureHostPath(const std::string& path, uint64_t& length, bool& found, bool& foreignLink) {
  struct stat info {};
  found = true;
  foreignLink = false;
  if (lstat(path.c_str(), &info) != 0) {
    found = false;
    return dosErrorOnPath(errno, path);
  }
  // A link is followed only when it is root's or the run's user's, who may link a file into an
  // area on purpose. Another's, planted where callers upload, could reach a file its owner may
  // not read, which would be listed with its size and offered to the mailer. A link that leads
  // nowhere (dangling, a loop) is a file that is not there too.
  if (S_ISLNK(info.st_mode)) {
    foreignLink = !trustedOwner(info.st_uid);
    if (foreignLink || stat(path.c_str(), &info) != 0) return kFileNotFound;
  }
  if (!S_ISREG(info.st_mode)) return kFileNotFound;
  length = static_cast<uint64_t>(info.st_size);
  return 0;
}

}  // namespace

int measureFile(std::string_view dosPath, uint64_t& length) {
  length = 0;
  HostPath host = toHostPath(dosPath);
  if (host.error != 0) return host.error;
  bool found = false;
  bool foreignLink = false;
  return measureHostPath(host.path, length, found, foreignLink);
}

namespace {

/// True when `hostDirectory` is a directory that holds no entry but "." and "..".
bool holdsNoEntry(const std::string& hostDirectory) {
  DIR* directory = opendir(hostDirectory.c_str());
  if (!directory) return false;
  bool empty = true;
  while (const struct dirent* entry = readdir(directory)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      empty = false;
      break;
    }
  }
  closedir(directory);
  return empty;
}

}  // namespace

DirectoryFiles::DirectoryFiles(std::string_view dosDirectory) : dosDirectory_(dosDirectory) {
  if (!dosDirectory.empty() && dosDirectory.back() != '\\' && dosDirectory.back() != '/') return;
  HostPath host = toHostPath(dosDirectory);
  mapped_ = true;
  error_ = host.error;
  hostDirectory_ = std::move(host.path);
}

int DirectoryFiles::measure(std::string_view name, uint64_t& length) {
  length = 0;
  foreignLink_ = false;
  bool found = false;
  if (!mapped_) {
    HostPath host = toHostPath(dosDirectory_ + std::string(name));
    if (host.error != 0) return host.error;
    return measureHostPath(host.path, length, found, foreignLink_);
  }
  if (error_ != 0) return error_;
  path_.assign(hostDirectory_).append(name);
  int error = measureHostPath(path_, length, found, foreignLink_);
  if (found) return error;
  const std::string& directory = hostDirectory_.empty() ? std::string(".") : hostDirectory_;
  if (!emptinessKnown_) {
    emptinessKnown_ = true;
    if (holdsNoEntry(directory)) {
      error_ = kPathNotFound;
      return error_;
    }
  }
  // Not there as written: the name is matched ignoring case, as every component of a path is.
  const std::string* variant = caseVariantIn(directory, name);
  if (!variant) return error;
  path_.assign(hostDirectory_).append(*variant);
  return measureHostPath(path_, length, found, foreignLink_);
}

}  // namespace qx
