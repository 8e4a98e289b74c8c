// Text files read on the host in pieces, never past the length the file had when it was opened:
// a file that another program keeps writing cannot keep the reader going.
#include "platform/text_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/dos_error.h"
#include "platform/file_access_posix.h"
#include "platform/stop_signal.h"

namespace qx {

namespace {

constexpr size_t kReadBufferBytes = 64 * 1024;
constexpr char kCtrlZ = 0x1A;

}  // namespace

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

}  // namespace qx
