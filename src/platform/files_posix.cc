// Text and record files on a POSIX host with DOS's behaviour: the read-only attribute is the
// owner's write bit and holds even for root, missing files and directories give DOS's error
// numbers, and time stamps are DOS packed local times. Reads are buffered so that walking a large
// .DIR file costs few system calls; every record write is one positioned write, so a rewrite
// touches that record alone even while other nodes of the board read the file.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/host_lookup_posix.h"
#include "platform/stop_signal.h"
#include "platform/work_file.h"

namespace qx {

namespace {

// .DIR files are read in pieces of a quarter MiB and lists written in pieces of a MiB: a large
// board then costs few system calls (the host's writes of a MiB cost less time a byte than its
// writes of a quarter), and the three lists open at once still keep the run under 8 MiB.
constexpr size_t kReadBufferBytes = 64 * 1024;
constexpr size_t kWriteBufferBytes = 1024 * 1024;
constexpr size_t kRecordBufferBytes = 256 * 1024;
constexpr char kCtrlZ = 0x1A;

/// Opens an existing file with `flags`, its status in `info`. Never waits: a FIFO without a writer
/// or a device would hold a nightly run for ever, so the open does not block and only a regular
/// file is taken. A directory is not a file to DOS (5); a FIFO or a device is a file that is not
/// there (2), and so is a symbolic link at the name when `flags` hold O_NOFOLLOW. A terminal
/// opened this way never becomes the process's own.
int openExisting(std::string_view dosPath, int flags, int& fd, struct stat& info,
                 std::string* hostPath = nullptr) {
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

/// Creates a file empty, or empties the entry that matches its name ignoring case (unless
/// `exactName`), by `rule`; unless `empty` is false, when a regular file there keeps what it holds.
int createEmpty(std::string_view dosPath, CreateRule rule, int& fd, bool exactName = false,
                bool empty = true) {
  fd = -1;
  HostPath host = exactName ? toHostPathExactName(dosPath) : toHostPath(dosPath);
  if (host.error != 0) return host.error;
  int error = rule == CreateRule::kFollowLinks
                  ? createFollowingLinks(host.path, fd, empty)
                  : createNotFollowingLinks(host.path, rule, fd, empty);
  if (error == 0) forgetDirectoryListings();
  return error;
}

/// The DOS number for a write the host refused: access denied for a handle or file that may not
/// be written, a general failure for a device that failed (EIO), otherwise the write could not
/// be completed (101).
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

/// Writes all of `size` bytes at `offset` (or at the file position when offset is negative);
/// returns 0 or the DOS error number. A write that makes no progress counts as a full disk.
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

}  // namespace

bool isShareLoaded() { return true; }

uint32_t packDosStamp(int year, int month, int day, int hour, int minute, int second) {
  // The packed form holds the years 1980 to 2107; times outside it are held at its ends.
  if (year < 1980) return (1u << 21) | (1u << 16);
  if (year > 2107) return (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;
  uint32_t date = (static_cast<uint32_t>(year - 1980) << 9) | (static_cast<uint32_t>(month) << 5) |
                  static_cast<uint32_t>(day);
  uint32_t time = (static_cast<uint32_t>(hour) << 11) | (static_cast<uint32_t>(minute) << 5) |
                  static_cast<uint32_t>(second / 2);
  return (date << 16) | time;
}

// ---------------------------------------------------------------------------------------------
// TextReader

struct TextReader::Impl {
  int fd = -1;
  std::string dosPath;
  std::vector<char> buffer = std::vector<char>(kReadBufferBytes);
  size_t begin = 0;
  size_t end = 0;
  /// Bytes not yet read of the length the file had when it was opened: a file that grows while
  /// it is read (or claims to) cannot keep the reader going.
  uint64_t unread = 0;
  bool ended = false;  ///< the end of the file or a Ctrl-Z has been reached
  bool ctrlZ = false;  ///< and it was a Ctrl-Z
  bool lineEnded = false;

  /// True when a byte is available at `begin`.
  bool fill() {
    if (begin < end) return true;
    if (ended) return false;
    for (;;) {
      size_t wanted = static_cast<size_t>(std::min<uint64_t>(buffer.size(), unread));
      ssize_t got = wanted == 0 ? 0 : ::read(fd, buffer.data(), wanted);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw IoError(dosErrorFromErrno(errno), "reading", dosPath);
      begin = 0;
      end = static_cast<size_t>(got);
      unread -= end;
      if (got == 0) ended = true;
      return got > 0;
    }
  }
  /// True at a byte that is text; a Ctrl-Z ends the file for good.
  bool atText() {
    if (!fill()) return false;
    if (buffer[begin] == kCtrlZ) {
      ended = true;
      ctrlZ = true;
      begin = end;
      return false;
    }
    return true;
  }
};

TextReader::TextReader() : impl_(std::make_unique<Impl>()) {}
TextReader::~TextReader() { close(); }

int TextReader::open(std::string_view dosPath, OpenRule rule) {
  close();
  int fd = -1;
  struct stat info {};
  int flags = O_RDONLY | (rule == OpenRule::kRefuseLinks ? O_NOFOLLOW : 0);
  int error = openExisting(dosPath, flags, fd, info);
  if (error != 0) return error;
  impl_->fd = fd;
  impl_->dosPath = std::string(dosPath);
  impl_->begin = impl_->end = 0;
  impl_->unread = static_cast<uint64_t>(info.st_size);
  impl_->ended = false;
  impl_->ctrlZ = false;
  impl_->lineEnded = false;
  return 0;
}

void TextReader::openOrThrow(std::string_view dosPath, OpenRule rule) {
  int error = open(dosPath, rule);
  if (error != 0) throw IoError(error, "opening", std::string(dosPath));
}

bool TextReader::isOpen() const { return impl_->fd >= 0; }

bool TextReader::readLine(std::string& line) {
  // Between two lines every output is whole: the place where a stopped run ends.
  stopIfSignalled();
  line.clear();
  if (!isOpen()) throw IoError(kFileNotOpen, "reading", impl_->dosPath);
  if (!impl_->atText()) return false;
  // Up to one byte beyond the limit is kept, so that a CR just before the LF can still be dropped
  // from a line of exactly the longest length.
  size_t taken = 0;
  bool lastWasCr = false;
  impl_->lineEnded = false;
  while (impl_->atText()) {
    char c = impl_->buffer[impl_->begin++];
    if (c == '\n') {
      if (lastWasCr && taken <= kMaxTextLine + 1) line.pop_back();
      impl_->lineEnded = true;
      break;
    }
    lastWasCr = c == '\r';
    if (taken++ <= kMaxTextLine) line += c;
  }
  if (!impl_->lineEnded) impl_->lineEnded = impl_->ctrlZ;
  if (line.size() > kMaxTextLine) line.resize(kMaxTextLine);
  return true;
}

bool TextReader::lineEnded() const { return impl_->lineEnded; }

bool TextReader::atEnd() {
  if (!isOpen()) return true;
  return !impl_->atText();
}

namespace {

struct stat openFileStatus(int fd, const std::string& dosPath, const char* operation) {
  if (fd < 0) throw IoError(kFileNotOpen, operation, dosPath);
  struct stat info {};
  if (fstat(fd, &info) != 0) throw IoError(dosErrorFromErrno(errno), operation, dosPath);
  return info;
}

}  // namespace

uint32_t TextReader::stamp() {
  return packTime(openFileStatus(impl_->fd, impl_->dosPath, "reading the date of").st_mtime);
}

FileVersion TextReader::version() {
  return versionOf(openFileStatus(impl_->fd, impl_->dosPath, "reading"));
}

void TextReader::close() {
  if (impl_->fd >= 0) ::close(impl_->fd);
  impl_->fd = -1;
}

// ---------------------------------------------------------------------------------------------
// TextWriter

struct TextWriter::Impl {
  size_t bufferBytes = kWriteBufferBytes;
  int fd = -1;
  std::string dosPath;
  std::unique_ptr<char[]> buffer;
  /// Whether the file was opened to be written over: what it held past the last byte written is
  /// cut off when it closes.
  bool writtenOver = false;

  /// Cuts a file written over at the end of what this writer wrote to it.
  int cutAtEnd() {
    if (!writtenOver) return 0;
    writtenOver = false;
    off_t end = lseek(fd, 0, SEEK_CUR);
    if (end < 0 || ftruncate(fd, end) != 0) return writeFailure(errno);
    return 0;
  }
};

TextWriter::TextWriter() : impl_(std::make_unique<Impl>()) {}

TextWriter::TextWriter(size_t bufferBytes) : impl_(std::make_unique<Impl>()) {
  impl_->bufferBytes = bufferBytes;
}

TextWriter::~TextWriter() {
  // A failure here has nobody to report to; a run reports it through close().
  try {
    close();
  } catch (const IoError&) {
  }
}

void TextWriter::create(std::string_view dosPath, CreateRule rule) {
  open(dosPath, rule, false, true);
}

void TextWriter::createExactName(std::string_view dosPath, CreateRule rule) {
  open(dosPath, rule, true, true);
}

void TextWriter::writeOver(std::string_view dosPath) {
  open(dosPath, CreateRule::kFollowLinks, false, false);
}

void TextWriter::open(std::string_view dosPath, CreateRule rule, bool exactName, bool empty) {
  close();
  int fd = -1;
  int error = createEmpty(dosPath, rule, fd, exactName, empty);
  if (error != 0) throw IoError(error, "creating", std::string(dosPath));
  impl_->fd = fd;
  impl_->writtenOver = !empty;
  impl_->dosPath = std::string(dosPath);
  if (!impl_->buffer) impl_->buffer = std::make_unique_for_overwrite<char[]>(impl_->bufferBytes);
  next_ = impl_->buffer.get();
  room_ = impl_->bufferBytes;
}

bool TextWriter::isOpen() const { return impl_->fd >= 0; }

void TextWriter::writeThrough(std::string_view text) {
  if (!isOpen()) throw IoError(kFileNotOpen, "writing", impl_->dosPath);
  while (!text.empty()) {
    size_t take = std::min(room_, text.size());
    std::memcpy(next_, text.data(), take);
    next_ += take;
    room_ -= take;
    text.remove_prefix(take);
    if (room_ == 0) flush();
  }
}

char* TextWriter::beginFillAfterFlush(size_t size) {
  if (!isOpen()) throw IoError(kFileNotOpen, "writing", impl_->dosPath);
  if (size >= impl_->bufferBytes) throw std::invalid_argument("fill larger than the buffer");
  flush();
  return next_;
}

void TextWriter::flush() {
  if (!isOpen()) return;
  char* start = impl_->buffer.get();
  size_t pending = static_cast<size_t>(next_ - start);
  // What could not be written is given up: the run ends on the report, and a second attempt at
  // close would only report the same failure again.
  next_ = start;
  room_ = impl_->bufferBytes;
  if (pending == 0) return;
  int error = writeAll(impl_->fd, reinterpret_cast<const uint8_t*>(start), pending, -1);
  if (error != 0) throw IoError(error, "writing", impl_->dosPath);
}

void TextWriter::sync() {
  flush();
  if (isOpen() && fsync(impl_->fd) != 0)
    throw IoError(writeFailure(errno), "writing", impl_->dosPath);
}

void TextWriter::startWriteback() {
  flush();
  if (isOpen()) (void)sync_file_range(impl_->fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void TextWriter::close() {
  if (!isOpen()) return;
  int fd = impl_->fd;
  try {
    flush();
  } catch (const IoError&) {
    // Last night's text behind what was written would pass for the rest of this one's.
    (void)impl_->cutAtEnd();
    ::close(fd);
    impl_->fd = -1;
    room_ = 0;
    throw;
  }
  int cut = impl_->cutAtEnd();
  impl_->fd = -1;
  room_ = 0;
  if (cut != 0) {
    ::close(fd);
    throw IoError(cut, "writing", impl_->dosPath);
  }
  if (::close(fd) != 0 && errno != EINTR)
    throw IoError(writeFailure(errno), "closing", impl_->dosPath);
}

const std::string& TextWriter::dosPath() const { return impl_->dosPath; }

// ---------------------------------------------------------------------------------------------
// RecordFile

struct RecordFile::Impl {
  int fd = -1;
  std::string dosPath;
  bool written = false;  ///< whether a close must still say if the writes reached the disk
  OpenRule rule = OpenRule::kFollowLinks;
  std::string hostPath;  ///< where the path led when the file was opened
  size_t recordSize = 1;
  uint64_t offset = 0;  ///< byte position of the next read or write
  /// Bytes of the file from `bufferStart`, as read or since written through this object. Left
  /// uninitialised: every area opens its own file, and only the bytes read are ever looked at.
  std::unique_ptr<uint8_t[]> buffer;
  size_t bufferSize = 0;  ///< follows the record size of the file opened last
  uint64_t bufferStart = 0;
  size_t bufferLength = 0;
  /// The length the file had when it was opened, which a read of the buffer takes for the end:
  /// a read that reaches it asks the file no further. Bytes another node adds later are read
  /// with the next piece.
  uint64_t sizeAtOpen = 0;
  /// Where a read found the file's end, its last call answering short: the next read from there
  /// is taken for the end without asking again, which would cost every area a call of its own.
  /// A record another node appends meanwhile waits for the next run, as one appended just after
  /// that call would; a write, a seek or a look at the file's length forgets the end.
  uint64_t endSeenAt = UINT64_MAX;

  void requireOpen(const char* operation) const {
    if (fd < 0) throw IoError(kFileNotOpen, operation, dosPath);
  }

  size_t bufferCapacity() const {
    size_t records = kRecordBufferBytes / recordSize;
    return recordSize * (records == 0 ? 1 : records);
  }

  bool buffered(uint64_t at) const { return at >= bufferStart && at < bufferStart + bufferLength; }

  /// Reads up to `size` bytes at `at` from the file itself, into `out`; short only at the end,
  /// or once the read has reached `knownEnd`, where the file ended when last looked at.
  size_t readFromFile(uint64_t at, uint8_t* out, size_t size,
                      uint64_t knownEnd = UINT64_MAX) {
    size_t total = 0;
    endSeenAt = UINT64_MAX;
    while (total < size) {
      ssize_t got = ::pread(fd, out + total, size - total, static_cast<off_t>(at + total));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw IoError(dosErrorFromErrno(errno), "reading", dosPath);
      bool shortRead = static_cast<size_t>(got) < size - total;
      total += static_cast<size_t>(got);
      if (shortRead) endSeenAt = at + total;
      if (got == 0 || at + total >= knownEnd) break;
    }
    return total;
  }

  /// Reads up to `size` bytes at `at` through the buffer; fewer only where the file ends.
  size_t read(uint64_t at, uint8_t* out, size_t size) {
    size_t total = 0;
    while (total < size) {
      uint64_t here = at + total;
      if (!buffered(here)) {
        if (here == endSeenAt) {
          endSeenAt = UINT64_MAX;
          break;
        }
        if (size - total >= bufferCapacity())
          return total + readFromFile(here, out + total, size - total);
        if (bufferSize != bufferCapacity()) {
          bufferSize = bufferCapacity();
          buffer = std::make_unique_for_overwrite<uint8_t[]>(bufferSize);
        }
        bufferStart = here;
        bufferLength = 0;
        bufferLength = readFromFile(here, buffer.get(), bufferSize, sizeAtOpen);
        if (bufferLength == 0) break;
      }
      size_t available = static_cast<size_t>(bufferStart + bufferLength - here);
      size_t take = std::min(available, size - total);
      std::memcpy(out + total, buffer.get() + (here - bufferStart), take);
      total += take;
    }
    return total;
  }

  void write(uint64_t at, const uint8_t* bytes, size_t size) {
    requireOpen("writing");
    written = true;
    int error = writeAll(fd, bytes, size, static_cast<int64_t>(at));
    if (error != 0) {
      // A record appended only in part (a full disk) would put every record after it out of
      // step with the record boundaries: the file goes back to where the write began.
      struct stat info {};
      if (fstat(fd, &info) == 0 && static_cast<uint64_t>(info.st_size) > at &&
          static_cast<uint64_t>(info.st_size) < at + size)
        (void)ftruncate(fd, static_cast<off_t>(at));
      throw IoError(error, "writing", dosPath);
    }
    remember(at, bytes, size);
  }

  /// Keeps what later reads through this object see equal to what was just written at `at`.
  void remember(uint64_t at, const uint8_t* bytes, size_t size) {
    endSeenAt = UINT64_MAX;
    uint64_t from = std::max(at, bufferStart);
    uint64_t to = std::min(at + size, bufferStart + bufferLength);
    if (from < to)
      std::memcpy(buffer.get() + (from - bufferStart), bytes + (from - at),
                  static_cast<size_t>(to - from));
  }

  /// One write with O_APPEND, so the host puts it at the end as the end is at that instant:
  /// seeking to the end first would leave room for another node's record to come in between
  /// and be overwritten. Returns the offset the record went to.
  uint64_t append(const uint8_t* bytes, size_t size) {
    requireOpen("writing");
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_APPEND) != 0)
      throw IoError(dosErrorFromErrno(errno), "writing", dosPath);
    written = true;
    ssize_t count;
    do {
      count = ::write(fd, bytes, size);
    } while (count < 0 && errno == EINTR);
    int writeErrno = errno;
    off_t end = lseek(fd, 0, SEEK_CUR);
    // Positioned writes on a descriptor in append mode would go to the end as well.
    (void)fcntl(fd, F_SETFL, flags);
    if (count != static_cast<ssize_t>(size)) {
      if (count > 0 && end >= count) (void)ftruncate(fd, end - count);
      throw IoError(count < 0 ? writeFailure(writeErrno) : kDiskWriteError, "writing", dosPath);
    }
    if (end < 0) throw IoError(dosErrorFromErrno(errno), "writing", dosPath);
    uint64_t at = static_cast<uint64_t>(end) - size;
    remember(at, bytes, size);
    return at;
  }

  struct stat status(const char* operation) {
    requireOpen(operation);
    endSeenAt = UINT64_MAX;
    struct stat info {};
    if (fstat(fd, &info) != 0) throw IoError(dosErrorFromErrno(errno), operation, dosPath);
    return info;
  }
};

RecordFile::RecordFile() : impl_(std::make_unique<Impl>()) {}

RecordFile::~RecordFile() {
  // A failure here has nobody to report to: a run that gets this far is ending on another report.
  if (impl_->fd >= 0) ::close(impl_->fd);
}

int RecordFile::open(std::string_view dosPath, size_t recordSize, int openMode, OpenRule rule) {
  if (recordSize == 0) throw std::invalid_argument("record size 0");
  close();
  int flags;
  switch (openMode & 0x07) {
    case 0: flags = O_RDONLY; break;
    case 1: flags = O_WRONLY; break;
    case 2: flags = O_RDWR; break;
    default: return kInvalidAccessCode;
  }
  if (rule == OpenRule::kRefuseLinks) flags |= O_NOFOLLOW;
  int fd = -1;
  struct stat info {};
  int error = openExisting(dosPath, flags, fd, info, &impl_->hostPath);
  if (error != 0) return error;
  if ((flags & O_ACCMODE) != O_RDONLY && isReadOnly(info)) {
    ::close(fd);
    return kAccessDenied;
  }
  impl_->fd = fd;
  impl_->dosPath = std::string(dosPath);
  impl_->written = false;
  impl_->rule = rule;
  impl_->recordSize = recordSize;
  impl_->offset = 0;
  impl_->bufferLength = 0;
  impl_->sizeAtOpen = static_cast<uint64_t>(info.st_size);
  return 0;
}

void RecordFile::adopt(int descriptor, std::string_view dosPath, size_t recordSize) {
  if (recordSize == 0) throw std::invalid_argument("record size 0");
  close();
  impl_->fd = descriptor;
  impl_->dosPath = std::string(dosPath);
  impl_->written = false;
  impl_->rule = OpenRule::kRefuseLinks;
  impl_->hostPath.clear();
  impl_->recordSize = recordSize;
  impl_->offset = 0;
  impl_->bufferLength = 0;
}

void RecordFile::openOrThrow(std::string_view dosPath, size_t recordSize, int openMode,
                             OpenRule rule) {
  int error = open(dosPath, recordSize, openMode, rule);
  if (error != 0) throw IoError(error, "opening", std::string(dosPath));
}

void RecordFile::create(std::string_view dosPath, size_t recordSize, CreateRule rule) {
  if (recordSize == 0) throw std::invalid_argument("record size 0");
  close();
  int fd = -1;
  int error = createEmpty(dosPath, rule, fd);
  if (error != 0) throw IoError(error, "creating", std::string(dosPath));
  impl_->fd = fd;
  impl_->dosPath = std::string(dosPath);
  // Made or emptied: what it holds now must reach the disk as well.
  impl_->written = true;
  impl_->recordSize = recordSize;
  impl_->offset = 0;
  impl_->bufferLength = 0;
  impl_->sizeAtOpen = 0;
}

bool RecordFile::isOpen() const { return impl_->fd >= 0; }
size_t RecordFile::recordSize() const { return impl_->recordSize; }

uint64_t RecordFile::recordCount() {
  return static_cast<uint64_t>(impl_->status("reading").st_size) / impl_->recordSize;
}

uint64_t RecordFile::recordCountAtOpen() const { return impl_->sizeAtOpen / impl_->recordSize; }

uint64_t RecordFile::byteSize() { return static_cast<uint64_t>(impl_->status("reading").st_size); }

bool RecordFile::atEnd() {
  impl_->requireOpen("reading");
  // Bytes already buffered beyond the position prove there is more; only at the edge of the
  // buffer is the file asked, so that records appended by another node are seen.
  if (impl_->buffered(impl_->offset)) return false;
  return impl_->offset >= static_cast<uint64_t>(impl_->status("reading").st_size);
}

uint64_t RecordFile::position() const { return impl_->offset / impl_->recordSize; }

void RecordFile::seek(uint64_t recordIndex) {
  impl_->requireOpen("seeking");
  impl_->endSeenAt = UINT64_MAX;
  impl_->offset = recordIndex * impl_->recordSize;
}

size_t RecordFile::readNext(uint8_t* buffer) {
  // A walk over a large file takes nearly every record whole from the buffer.
  if (const uint8_t* record = nextBuffered()) {
    std::memcpy(buffer, record, impl_->recordSize);
    return impl_->recordSize;
  }
  return readBytes(buffer, impl_->recordSize);
}

const uint8_t* RecordFile::nextBuffered() {
  Impl& file = *impl_;
  if (file.fd < 0 || !file.buffered(file.offset) ||
      file.offset + file.recordSize > file.bufferStart + file.bufferLength)
    return nullptr;
  const uint8_t* record = file.buffer.get() + (file.offset - file.bufferStart);
  file.offset += file.recordSize;
  return record;
}

void RecordFile::readRecord(uint8_t* buffer) {
  if (readNext(buffer) != impl_->recordSize) throw IoError(kReadPastEnd, "reading", impl_->dosPath);
}

size_t RecordFile::readBytes(uint8_t* buffer, size_t size) {
  // Between two records every output is whole: the place where a stopped run ends.
  stopIfSignalled();
  impl_->requireOpen("reading");
  size_t got = impl_->read(impl_->offset, buffer, size);
  impl_->offset += got;
  return got;
}

void RecordFile::write(const uint8_t* record) { writeBytes(record, impl_->recordSize); }

void RecordFile::writeBytes(const uint8_t* bytes, size_t size) {
  impl_->write(impl_->offset, bytes, size);
  impl_->offset += size;
}

size_t RecordFile::readFresh(uint64_t recordIndex, uint8_t* buffer) {
  impl_->requireOpen("reading");
  return impl_->readFromFile(recordIndex * impl_->recordSize, buffer, impl_->recordSize);
}

void RecordFile::writeField(uint64_t recordIndex, size_t offset, const uint8_t* bytes,
                            size_t size) {
  if (offset + size > impl_->recordSize) throw std::invalid_argument("field beyond the record");
  impl_->write(recordIndex * impl_->recordSize + offset, bytes, size);
}

uint64_t RecordFile::append(const uint8_t* record) {
  uint64_t at = impl_->append(record, impl_->recordSize);
  impl_->offset = at + impl_->recordSize;
  return at / impl_->recordSize;
}

bool RecordFile::stillAtItsPath() {
  // The host path the DOS path led to at the open is looked at, not the DOS path mapped afresh:
  // asked after every entry an import appends, that costs one lookup, not one for each
  // component. A file renamed there in another case leaves that name empty, and the caller
  // opening the DOS path again finds it.
  struct stat open = impl_->status("reading");
  struct stat named {};
  const char* path = impl_->hostPath.c_str();
  int found = impl_->rule == OpenRule::kRefuseLinks ? lstat(path, &named) : stat(path, &named);
  return found == 0 && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

bool RecordFile::setOwnerAndMode(uint32_t owner, uint32_t group, uint32_t mode) {
  impl_->requireOpen("setting the owner of");
  bool owned = fchown(impl_->fd, static_cast<uid_t>(owner), static_cast<gid_t>(group)) == 0;
  // After the owner: a change of owner clears the set-user and set-group bits.
  if (fchmod(impl_->fd, static_cast<mode_t>(mode & 07777)) != 0)
    throw IoError(dosErrorFromErrno(errno), "setting the mode of", impl_->dosPath);
  return owned;
}

uint32_t RecordFile::stamp() { return packTime(impl_->status("reading the date of").st_mtime); }

void RecordFile::setStamp(uint32_t packedStamp) {
  impl_->requireOpen("setting the date of");
  timespec times[2] = {{0, UTIME_OMIT}, unpackTime(packedStamp)};
  if (futimens(impl_->fd, times) != 0)
    throw IoError(dosErrorFromErrno(errno), "setting the date of", impl_->dosPath);
}

void RecordFile::sync() {
  impl_->requireOpen("writing");
  if (fsync(impl_->fd) != 0) throw IoError(writeFailure(errno), "writing", impl_->dosPath);
}

void RecordFile::reserve(uint64_t length) {
  impl_->requireOpen("writing");
  int result;
  do {
    result = fallocate(impl_->fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length));
  } while (result != 0 && errno == EINTR);
  if (result != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
    throw IoError(writeFailure(errno), "writing", impl_->dosPath);
}

void RecordFile::truncate(uint64_t length) {
  impl_->requireOpen("writing");
  if (ftruncate(impl_->fd, static_cast<off_t>(length)) != 0)
    throw IoError(writeFailure(errno), "writing", impl_->dosPath);
  impl_->written = true;
  impl_->bufferLength = 0;
}

void RecordFile::close() {
  int fd = impl_->fd;
  bool written = impl_->written;
  impl_->fd = -1;
  impl_->written = false;
  impl_->bufferLength = 0;
  if (fd < 0) return;
  if (::close(fd) != 0 && errno != EINTR && written)
    throw IoError(writeFailure(errno), "writing", impl_->dosPath);
}

const std::string& RecordFile::dosPath() const { return impl_->dosPath; }

// ---------------------------------------------------------------------------------------------
// Files by name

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

uint32_t fileStamp(std::string_view dosPath) {
  HostPath host = toHostPath(dosPath);
  if (host.error != 0) throw IoError(host.error, "reading the date of", std::string(dosPath));
  struct stat info {};
  if (lstat(host.path.c_str(), &info) != 0)
    throw IoError(dosErrorOnPath(errno, host.path), "reading the date of", std::string(dosPath));
  return packTime(info.st_mtime);
}

void setFileStamp(std::string_view dosPath, uint32_t packedStamp) {
  HostPath host = toHostPath(dosPath);
  if (host.error != 0) throw IoError(host.error, "setting the date of", std::string(dosPath));
  timespec times[2] = {{0, UTIME_OMIT}, unpackTime(packedStamp)};
  if (utimensat(AT_FDCWD, host.path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
    throw IoError(dosErrorOnPath(errno, host.path), "setting the date of", std::string(dosPath));
}

void renameFile(std::string_view fromDosPath, std::string_view toDosPath) {
  HostPath from = toHostPath(fromDosPath);
  if (from.error != 0) throw IoError(from.error, "renaming", std::string(fromDosPath));
  HostPath to = toHostPath(toDosPath);
  if (to.error != 0) throw IoError(to.error, "renaming", std::string(toDosPath));
  if (rename(from.path.c_str(), to.path.c_str()) != 0)
    throw IoError(dosErrorOnPath(errno, to.path), "renaming", std::string(fromDosPath));
  forgetDirectoryListings();
}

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

FileVersion fileVersion(std::string_view dosPath) {
  HostPath host = toHostPath(dosPath);
  struct stat info {};
  if (host.error != 0 || stat(host.path.c_str(), &info) != 0) return FileVersion{};
  return versionOf(info);
}

EntryAtPath entryAt(std::string_view dosPath) {
  EntryAtPath entry;
  HostPath host = toHostPath(dosPath);
  struct stat info {};
  if (host.error != 0 || lstat(host.path.c_str(), &info) != 0) return entry;
  entry.kind = S_ISREG(info.st_mode)   ? EntryAtPath::Kind::kRegular
               : S_ISLNK(info.st_mode) ? EntryAtPath::Kind::kLink
                                       : EntryAtPath::Kind::kOther;
  entry.owner = info.st_uid;
  entry.group = info.st_gid;
  entry.mode = info.st_mode & 07777;
  entry.links = info.st_nlink;
  return entry;
}

bool sameFile(std::string_view dosPathA, std::string_view dosPathB) {
  HostPath a = toHostPath(dosPathA);
  HostPath b = toHostPath(dosPathB);
  struct stat infoA {};
  struct stat infoB {};
  return a.error == 0 && b.error == 0 && stat(a.path.c_str(), &infoA) == 0 &&
         stat(b.path.c_str(), &infoB) == 0 && infoA.st_dev == infoB.st_dev &&
         infoA.st_ino == infoB.st_ino;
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
