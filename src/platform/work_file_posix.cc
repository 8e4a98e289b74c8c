// The work files of replacements on a POSIX host: mkdirat, openat and renameat on descriptors of
// the target's directory and of the run's private directory, so that no name another user can
// change is followed between the first byte written and the rename that publishes the file.
#include "platform/work_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/file_status.h"
#include "platform/host_lookup_posix.h"

namespace qx {

namespace {

/// A host path split into its directory ("." for none) and its last component.
struct SplitPath {
  std::string directory;
  std::string name;
};

SplitPath split(const std::string& hostPath) {
  size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return {".", hostPath};
  return {slash == 0 ? "/" : hostPath.substr(0, slash), hostPath.substr(slash + 1)};
}

/// Whether `info` is a private directory of this run's user: nobody else may enter or change it,
/// so whatever is in it was put there by this user.
bool isPrivateDirectory(const struct stat& info) {
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

/// Removes every entry of the directory open at `fd`, never following a link; a subdirectory
/// stays, and so does the directory then.
void emptyDirectory(int fd) {
  int listed = dup(fd);
  if (listed < 0) return;
  DIR* stream = fdopendir(listed);
  if (!stream) {
    ::close(listed);
    return;
  }
  while (dirent* entry = readdir(stream)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") (void)unlinkat(fd, entry->d_name, 0);
  }
  closedir(stream);
}

/// Clears the work name `name` of the directory open at `directoryFd` of what a killed run left:
/// a private directory of this user's, with its files, or a file or link, which goes as itself
/// (never followed). Another user's directory stays, for the run to name.
void removeLeftoverAt(int directoryFd, const std::string& name) {
  struct stat info {};
  if (fstatat(directoryFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (!S_ISDIR(info.st_mode)) {
    (void)unlinkat(directoryFd, name.c_str(), 0);
    forgetDirectoryListings();
    return;
  }
  if (!isPrivateDirectory(info)) return;
  int fd = openat(directoryFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened {};
  if (fstat(fd, &opened) == 0 && isPrivateDirectory(opened)) emptyDirectory(fd);
  ::close(fd);
  // Whatever another user may have put at the name since can only be an empty directory for
  // this rmdir to take, and the run would have had to remove it to go on in any case.
  (void)unlinkat(directoryFd, name.c_str(), AT_REMOVEDIR);
  forgetDirectoryListings();
}

/// fsync of a directory; a file system that cannot sync one has its renames all the same.
int syncDirectoryAt(int directoryFd) {
  if (fsync(directoryFd) == 0 || errno == EINVAL || errno == EROFS) return 0;
  return errno == EIO ? kGeneralFailure : kDiskWriteError;
}

}  // namespace

struct WorkFile::Impl {
  std::string workDosPath;
  std::string targetDosPath;
  int directoryFd = -1;  ///< the target's directory
  int privateFd = -1;    ///< the run's private directory in it
  std::string privateName;
  std::string fileName;  ///< the work file's name in the private directory, and the target's
  size_t recordSize = 1;
  RecordFile file;

  void closeDirectories() {
    if (privateFd >= 0) ::close(privateFd);
    if (directoryFd >= 0) ::close(directoryFd);
    privateFd = directoryFd = -1;
  }

  /// Removes the private directory, when the name still leads to it.
  void removePrivateDirectory() {
    struct stat own {};
    struct stat named {};
    if (fstat(privateFd, &own) == 0 &&
        fstatat(directoryFd, privateName.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == own.st_dev && named.st_ino == own.st_ino)
      (void)unlinkat(directoryFd, privateName.c_str(), AT_REMOVEDIR);
    forgetDirectoryListings();
  }
};

WorkFile::WorkFile() : impl_(std::make_unique<Impl>()) {}

WorkFile::~WorkFile() { discard(); }

void WorkFile::create(std::string_view workDosPath, std::string_view targetDosPath,
                      size_t recordSize) {
  discard();
  Impl& work = *impl_;
  work.workDosPath = std::string(workDosPath);
  work.targetDosPath = std::string(targetDosPath);
  work.recordSize = recordSize;
  auto fail = [&](int code, const std::string& dosPath) {
    discard();
    throw IoError(code, "creating", dosPath);
  };
  HostPath target = toHostPath(targetDosPath);
  if (target.error != 0) fail(target.error, work.targetDosPath);
  HostPath workHost = toHostPath(workDosPath);
  if (workHost.error != 0) fail(workHost.error, work.workDosPath);
  SplitPath targetParts = split(target.path);
  work.fileName = targetParts.name;
  work.privateName = split(workHost.path).name;
  work.directoryFd = ::open(targetParts.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (work.directoryFd < 0) fail(dosErrorOnPath(errno, target.path), work.targetDosPath);

  removeLeftoverAt(work.directoryFd, work.privateName);
  if (mkdirat(work.directoryFd, work.privateName.c_str(), 0700) != 0) {
    int mkdirErrno = errno;
    work.privateName.clear();
    if (mkdirErrno == EEXIST) fail(kAccessDenied, work.workDosPath);
    fail(dosErrorOnPath(mkdirErrno, target.path), work.targetDosPath);
  }
  forgetDirectoryListings();
  // Another user who may write the directory can put a directory of its own at the name before
  // it is opened: only one this user owns and nobody else may enter is taken.
  work.privateFd = openat(work.directoryFd, work.privateName.c_str(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat info {};
  if (work.privateFd < 0 || fstat(work.privateFd, &info) != 0 || !isPrivateDirectory(info) ||
      fchmod(work.privateFd, 0700) != 0) {
    if (work.privateFd >= 0) ::close(work.privateFd);
    work.privateFd = -1;
    work.privateName.clear();
    fail(kAccessDenied, work.workDosPath);
  }
  int fd = openat(work.privateFd, work.fileName.c_str(),
                  O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) fail(dosErrorFromErrno(errno), work.targetDosPath);
  work.file.adopt(fd, work.targetDosPath, recordSize);
}

RecordFile& WorkFile::file() { return impl_->file; }

void WorkFile::reopenForReading() {
  Impl& work = *impl_;
  int fd = work.privateFd < 0 ? -1
                              : openat(work.privateFd, work.fileName.c_str(),
                                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw IoError(work.privateFd < 0 ? kFileNotOpen : dosErrorFromErrno(errno),
                            "reading", work.targetDosPath);
  work.file.adopt(fd, work.targetDosPath, work.recordSize);
}

void WorkFile::publish() {
  Impl& work = *impl_;
  if (work.privateFd < 0) throw IoError(kFileNotOpen, "writing", work.targetDosPath);
  work.file.close();
  if (renameat(work.privateFd, work.fileName.c_str(), work.directoryFd, work.fileName.c_str()) !=
      0)
    throw IoError(dosErrorFromErrno(errno), "writing", work.targetDosPath);
  forgetDirectoryListings();
  // The rename is on the disk only once the directory is.
  int error = syncDirectoryAt(work.directoryFd);
  work.removePrivateDirectory();
  work.closeDirectories();
  work.privateName.clear();
  if (error != 0) throw IoError(error, "writing", work.targetDosPath);
}

void WorkFile::discard() {
  Impl& work = *impl_;
  try {
    work.file.close();
  } catch (const IoError&) {
    // A file being thrown away has nothing left to report.
  }
  if (work.privateFd >= 0) {
    (void)unlinkat(work.privateFd, work.fileName.c_str(), 0);
    work.removePrivateDirectory();
  }
  work.closeDirectories();
  work.privateName.clear();
}

void removeLeftoverWork(std::string_view workDosPath) {
  HostPath host = toHostPath(workDosPath);
  if (host.error != 0) return;
  SplitPath parts = split(host.path);
  int directoryFd = ::open(parts.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directoryFd < 0) return;
  removeLeftoverAt(directoryFd, parts.name);
  ::close(directoryFd);
}

void replaceFileWith(std::string_view dosPath, std::string_view workDosPath,
                     std::string_view bytes, std::optional<uint32_t> packedStamp) {
  EntryAtPath old = entryAt(dosPath);
  if (old.kind == EntryAtPath::Kind::kOther ||
      (old.kind == EntryAtPath::Kind::kRegular && (old.mode & S_IWUSR) == 0))
    throw IoError(kAccessDenied, "creating", std::string(dosPath));
  WorkFile work;
  try {
    work.create(workDosPath, dosPath, 1);
  } catch (const IoError& error) {
    // A work file that cannot be made is named as the operator would look for it.
    throw IoError(error.code(), error.operation(), std::string(workDosPath));
  }
  try {
    RecordFile& file = work.file();
    file.writeBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // A user who may not give the file its old owner still replaces it: the directory is its to
    // write, and the next run as that user must be able to replace it again.
    if (old.kind == EntryAtPath::Kind::kRegular) file.setOwnerAndMode(old.owner, old.group, old.mode);
    if (packedStamp) file.setStamp(*packedStamp);
    file.sync();
    work.publish();
  } catch (const IoError& error) {
    // The operator knows the file by its own name, not by the work name.
    throw IoError(error.code(), error.operation(), std::string(dosPath));
  }
}

}  // namespace qx
