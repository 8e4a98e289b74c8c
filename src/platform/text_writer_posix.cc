// Text files written on the host through a buffer, every write checked: a list that did not reach
// the disk whole is a failed run, never a finished one.
#include "platform/text_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/dos_error.h"
#include "platform/file_access_posix.h"

namespace qx {

namespace {

// Lists are written in pieces of a quarter MiB: the three lists' buffers and the .DIR file's then
// fit the processor's own cache together, so the host copies each piece while it is still there.
// Written over last night's list, the four times as many calls as pieces of a MiB would need
// cost less than those copies from further out do (a tenth of the listing, measured on
// 1,000 x 1,000); smaller pieces save nothing more.
constexpr size_t kWriteBufferBytes = 256 * 1024;

}  // namespace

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

}  // namespace qx
