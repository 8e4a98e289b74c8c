// The run's locks on a POSIX host: flock on a descriptor of the directory itself. The kernel drops
// the lock when the last descriptor of it closes, which a dying process always does; the
// descriptor is close-on-exec, so an archiver that outlives a killed run cannot keep it. The other
// run's process is found in /proc/locks by the directory's device and inode.
#include "platform/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/host_lookup_posix.h"

namespace qx {

namespace {

/// The process that holds a flock on the file of `info`, or 0.
int flockHolder(const struct stat& info) {
  char key[64];
  std::snprintf(key, sizeof key, "%02x:%02x:%llu", major(info.st_dev), minor(info.st_dev),
                static_cast<unsigned long long>(info.st_ino));
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:10953009 0 EOF"; a waiter's line has "->" first.
    std::istringstream fields(line);
    std::string number, kind, mode, access, pid, file;
    fields >> number >> kind;
    if (kind == "->") fields >> kind;
    fields >> mode >> access >> pid >> file;
    if (kind == "FLOCK" && file == key) return std::atoi(pid.c_str());
  }
  return 0;
}

/// Whether `dosError` says there is no directory at all: a run there fails on its files, with
/// their own reports, and no other run can work there either.
bool isNotThere(int dosError) {
  return dosError == kFileNotFound || dosError == kPathNotFound || dosError == kInvalidDrive;
}

}  // namespace

std::string runLockMessage(const RunLockHeld& held) {
  std::string process = held.holderPid > 0 ? " (Process " + std::to_string(held.holderPid) + ")"
                                           : std::string();
  std::string where = held.dosPath.empty() ? "In This Directory" : "On " + held.dosPath;
  return "Another Run" + process + " Works " + where + ". This Run Ends";
}

struct RunLock::Impl {
  struct Held {
    int fd;
    dev_t device;
    ino_t inode;
  };
  std::vector<Held> held;
};

RunLock::RunLock() : impl_(std::make_unique<Impl>()) {}

RunLock::~RunLock() {
  for (const Impl::Held& held : impl_->held) ::close(held.fd);
}

void RunLock::lock(std::string_view dosDirectory) {
  const std::string named = dosDirectory.empty() ? std::string(".") : std::string(dosDirectory);
  HostPath host = toHostPath(named);
  if (isNotThere(host.error)) return;
  if (host.error != 0) throw IoError(host.error, "locking", named);
  // flock needs a descriptor opened for reading: one for the path alone is refused. A directory
  // that is there but cannot be read ends the run, since two runs there would not see each other.
  int fd = ::open(host.path.empty() ? "." : host.path.c_str(),
                  O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    int error = dosErrorOnPath(errno, host.path);
    if (isNotThere(error)) return;
    throw IoError(error, "locking", named);
  }
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    int error = dosErrorFromErrno(errno);
    ::close(fd);
    throw IoError(error, "locking", named);
  }
  // A second descriptor of a directory this run holds would wait on the run's own lock.
  for (const Impl::Held& held : impl_->held) {
    if (held.device == info.st_dev && held.inode == info.st_ino) {
      ::close(fd);
      return;
    }
  }
  int result;
  do {
    result = flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    int error = errno;
    ::close(fd);
    // A file system without flock cannot tell one run from two; the run goes on as before.
    if (error != EWOULDBLOCK) return;
    RunLockHeld other;
    other.dosPath = std::string(dosDirectory);
    other.holderPid = flockHolder(info);
    throw other;
  }
  impl_->held.push_back({fd, info.st_dev, info.st_ino});
}

}  // namespace qx
