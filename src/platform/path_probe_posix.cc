// Probes through stat and access alone, so that looking at a path never opens it: a FIFO would
// hold the look, and a device could act on being opened.
#include "platform/path_probe.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/host_lookup_posix.h"

namespace qx {

namespace {

// Expects the mode of what a link leads to, since probePath follows or refuses links before it
// asks. The text is the first half of a phrase that probeProblemText completes, as in "a FIFO, not
// a regular file".
std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

/// Whether a file could be created at `hostPath`: its directory is there and writable.
bool canCreate(const std::string& hostPath) {
  std::string directory = std::filesystem::path(hostPath).parent_path().string();
  // A bare name such as "LIST.TXT" has an empty parent path, which access would refuse; "." checks
  // the current directory instead.
  if (directory.empty()) directory = ".";
  // Making an entry needs both write and search permission on its directory.
  return access(directory.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

PathProbe probePath(std::string_view dosPath, OpenRule rule) {
  PathProbe probe;
  probe.dosPath = std::string(dosPath);
  HostPath host = toHostPath(dosPath);
  if (!host.path.empty()) {
    std::error_code ignored;
    // The error_code overload keeps a failure from throwing. This normalised path is only for
    // showing: ".." is resolved as text, without following links, so the calls below use host.path
    // itself.
    probe.hostPath = std::filesystem::absolute(host.path, ignored).lexically_normal().string();
  }
  // Tested after hostPath is filled, so that a path which cannot be reached is still shown with
  // its host name.
  if (host.error != 0) {
    probe.kind = PathProbe::Kind::kUnreachable;
    probe.error = host.error;
    return probe;
  }
  struct stat info {};
  // lstat describes a link itself; stat would follow it, and kRefuseLinks could never be noticed.
  if (lstat(host.path.c_str(), &info) != 0) {
    int error = dosErrorOnPath(errno, host.path);
    // Only file-not-found counts as missing; any other DOS error makes the path unreachable. The
    // error is kept in both cases.
    probe.kind = error == kFileNotFound ? PathProbe::Kind::kMissing : PathProbe::Kind::kUnreachable;
    probe.error = error;
    probe.writable = probe.kind == PathProbe::Kind::kMissing && canCreate(host.path);
    return probe;
  }
  if (S_ISLNK(info.st_mode)) {
    if (rule == OpenRule::kRefuseLinks) {
      probe.kind = PathProbe::Kind::kLink;
      return probe;
    }
    // Overwrites info with the target's, so the type, size and write bit below are those of the
    // file the link names.
    if (stat(host.path.c_str(), &info) != 0) {
      probe.kind = PathProbe::Kind::kNotRegular;
      probe.otherKind = "a link that leads nowhere";
      return probe;
    }
  }
  if (!S_ISREG(info.st_mode)) {
    probe.kind = PathProbe::Kind::kNotRegular;
    probe.otherKind = kindOf(info.st_mode);
    return probe;
  }
  probe.kind = PathProbe::Kind::kRegular;
  probe.size = static_cast<uint64_t>(info.st_size);
  // The read-only attribute is the owner's write bit, which holds for root too.
  probe.writable = (info.st_mode & S_IWUSR) != 0 && access(host.path.c_str(), W_OK) == 0;
  return probe;
}

std::string driveMapText() {
  // A variable set to nothing is told apart from an unset one: it gives "QUENDRIX_DRIVES=".
  const char* map = std::getenv("QUENDRIX_DRIVES");
  if (!map) return "QUENDRIX_DRIVES is not set";
  return "QUENDRIX_DRIVES=" + std::string(map);
}

std::string probedPathText(const PathProbe& probe) {
  if (!probe.hostPath.empty()) return probe.dosPath + " is " + probe.hostPath;
  // The length check ensures that the two characters taken below, such as "X:", are there.
  if (probe.error == kInvalidDrive && probe.dosPath.size() >= 2)
    return probe.dosPath + " (drive " + probe.dosPath.substr(0, 2) +
           " is not in the drive map, " + driveMapText() + ")";
  return probe.dosPath;
}

std::string probeProblemText(const PathProbe& probe) {
  switch (probe.kind) {
    case PathProbe::Kind::kRegular: return "";
    case PathProbe::Kind::kMissing: return "not found";
    case PathProbe::Kind::kNotRegular: return probe.otherKind + ", not a regular file";
    case PathProbe::Kind::kLink: return "a symbolic link, which is not opened there";
    case PathProbe::Kind::kUnreachable:
      return "cannot be reached (error " + std::to_string(probe.error) + ", " +
             std::string(dosErrorMeaning(probe.error)) + ")";
  }
  return "";
}

}  // namespace qx
