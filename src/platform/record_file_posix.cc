// Record files on the host. Reads are buffered so that walking a large .DIR file costs few system
// calls; every record write is one positioned write, so a rewrite touches that record alone even
// while other nodes of the board read the file.
#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/dos_error.h"
#include "platform/file_access_posix.h"
#include "platform/stop_signal.h"

namespace qx {

namespace {

// .DIR files are read in pieces of a quarter MiB: a large board then costs few system calls.
constexpr size_t kRecordBufferBytes = 256 * 1024;

}  // namespace

bool isShareLoaded() { return true; }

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

  /// Nothing read before is taken for the file any longer: another file is open, or this one
  /// was cut.
  void forgetReads() {
    bufferLength = 0;
    endSeenAt = UINT64_MAX;
  }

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
  impl_->forgetReads();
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
  impl_->forgetReads();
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
  impl_->forgetReads();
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

void RecordFile::seek(uint64_t recordIndex) {
  impl_->requireOpen("seeking");
  impl_->endSeenAt = UINT64_MAX;
  impl_->offset = recordIndex * impl_->recordSize;
}

size_t RecordFile::readNext(uint8_t* buffer) {
  // A walk over a large file takes nearly every record whole from the buffer.
  Impl& file = *impl_;
  if (file.fd >= 0 && file.buffered(file.offset) &&
      file.offset + file.recordSize <= file.bufferStart + file.bufferLength) {
    std::memcpy(buffer, file.buffer.get() + (file.offset - file.bufferStart), file.recordSize);
    file.offset += file.recordSize;
    return file.recordSize;
  }
  return readBytes(buffer, file.recordSize);
}

std::span<const uint8_t> RecordFile::nextBufferedRecords() {
  Impl& file = *impl_;
  if (file.fd < 0 || !file.buffered(file.offset)) return {};
  auto available = static_cast<size_t>(file.bufferStart + file.bufferLength - file.offset);
  size_t whole = available - available % file.recordSize;
  const uint8_t* first = file.buffer.get() + (file.offset - file.bufferStart);
  file.offset += whole;
  return {first, whole};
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
  impl_->forgetReads();
}

void RecordFile::close() {
  int fd = impl_->fd;
  bool written = impl_->written;
  impl_->fd = -1;
  impl_->written = false;
  impl_->forgetReads();
  if (fd < 0) return;
  if (::close(fd) != 0 && errno != EINTR && written)
    throw IoError(writeFailure(errno), "writing", impl_->dosPath);
}

const std::string& RecordFile::dosPath() const { return impl_->dosPath; }

}  // namespace qx
