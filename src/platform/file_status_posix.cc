// The status of host files by path, from stat and lstat: nothing is opened.
#include "platform/file_status.h"

#include <sys/stat.h>

#include "platform/dos_path.h"
#include "platform/file_access_posix.h"

namespace qx {

FileVersion fileVersion(std::string_view dosPath) {
  HostPath host = toHostPath(dosPath);
  struct stat info {};
  // Any failure, a dangling link included, gives the default version, so two failed looks compare
  // equal; callers must check for size -1.
  if (host.error != 0 || stat(host.path.c_str(), &info) != 0) return FileVersion{};
  return versionOf(info);
}

EntryAtPath entryAt(std::string_view dosPath) {
  EntryAtPath entry;
  HostPath host = toHostPath(dosPath);
  struct stat info {};
  if (host.error != 0 || lstat(host.path.c_str(), &info) != 0) return entry;
  // Directories, FIFOs and devices all come out as kOther; kNone is left for a failed look.
  entry.kind = S_ISREG(info.st_mode)   ? EntryAtPath::Kind::kRegular
               : S_ISLNK(info.st_mode) ? EntryAtPath::Kind::kLink
                                       : EntryAtPath::Kind::kOther;
  entry.owner = info.st_uid;
  entry.group = info.st_gid;
  // Drops the file type but keeps the set-ID and sticky bits: 0100644 becomes 0644.
  entry.mode = info.st_mode & 07777;
  entry.links = info.st_nlink;
  return entry;
}

bool sameFile(std::string_view dosPathA, std::string_view dosPathB) {
  HostPath a = toHostPath(dosPathA);
  HostPath b = toHostPath(dosPathB);
  struct stat infoA {};
  struct stat infoB {};
  // The order matters: device and inode are compared only once both stats succeed, else two
  // missing files would match as zeros.
  return a.error == 0 && b.error == 0 && stat(a.path.c_str(), &infoA) == 0 &&
         stat(b.path.c_str(), &infoB) == 0 && infoA.st_dev == infoB.st_dev &&
         infoA.st_ino == infoB.st_ino;
}

}  // namespace qx
