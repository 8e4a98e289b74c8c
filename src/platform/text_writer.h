// Text files written through a buffer: the lists, the request list and the web pages. A listing
// writes a dozen short pieces for each of a million entries, so the usual write is inline.
#ifndef QUENDRIX_PLATFORM_TEXT_WRITER_H_
#define QUENDRIX_PLATFORM_TEXT_WRITER_H_

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/open_rules.h"

namespace qx {

/// A text file written through a buffer; `writeLine` ends each line with CR LF. Bytes are written
/// as given. A write that cannot be completed throws IoError 101.
class TextWriter {
 public:
  TextWriter();
  /// A writer whose buffer holds `bufferBytes` (a quarter MiB by default), for a run that keeps
  /// more files open than the lists and must stay small all the same.
  explicit TextWriter(size_t bufferBytes);
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  /// Creates the file empty (replacing an entry of the same name in any case) or throws IoError
  /// (5 for a read-only file, which DOS does not replace, for a directory, and under
  /// kFollowLinks for a FIFO or a device).
  void create(std::string_view dosPath, CreateRule rule = CreateRule::kFollowLinks);
  /// The same with the last component of `dosPath` taken exactly as written, not matched
  /// ignoring case: for a run's own work files in a directory it fills with many, where the look
  /// for a name's case variants would read the directory afresh after every file made in it.
  void createExactName(std::string_view dosPath, CreateRule rule);
  /// Opens the file as create does under kFollowLinks, but keeps what it holds and writes over it
  /// from its start; close cuts off whatever is left past the last byte written. A list rewritten
  /// every night costs the host far less this way than emptied first: its blocks and cached pages
  /// serve again, where an emptied file gives them all back, takes new ones, and is put on the
  /// disk at close by file systems that guard a file replaced by emptying.
  void writeOver(std::string_view dosPath);
  bool isOpen() const;
  /// A listing writes a dozen short pieces for each of a million entries, so the usual case, a
  /// piece that fits the buffer, is a copy made here; a closed writer has no room and throws.
  void write(std::string_view text) {
    if (text.size() < room_) {
      std::memcpy(next_, text.data(), text.size());
      next_ += text.size();
      room_ -= text.size();
      return;
    }
    writeThrough(text);
  }
  void writeLine(std::string_view text) {
    write(text);
    write("\r\n");
  }
  /// For a writer that builds its text in place: `size` bytes of the buffer (at most a buffer's
  /// worth), written out first when it has less room. endFill(end) keeps the bytes up to `end`;
  /// nothing else is written in between.
  char* beginFill(size_t size) {
    if (size < room_) return next_;
    return beginFillAfterFlush(size);
  }
  void endFill(const char* end) {
    size_t used = static_cast<size_t>(end - next_);
    next_ += used;
    room_ -= used;
  }
  /// Writes the buffer out, throws IoError when that fails.
  void flush();
  /// Writes the buffer out and puts the file on the disk (fsync), for a file that is to replace
  /// another; throws IoError (101 for a full disk).
  void sync();
  /// Writes the buffer out and asks the host to start putting the file on the disk, without
  /// waiting for it: a later sync of the file then finds little left to do.
  void startWriteback();
  /// Flushes and closes; a no-op when not open.
  void close();
  const std::string& dosPath() const;

 private:
  /// Fills the buffer, writing it out each time it is full; throws when the file is not open.
  void writeThrough(std::string_view text);
  char* beginFillAfterFlush(size_t size);
  void open(std::string_view dosPath, CreateRule rule, bool exactName, bool empty);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  char* next_ = nullptr;  ///< where the next byte goes in the buffer
  size_t room_ = 0;       ///< bytes left in the buffer; 0 while the file is closed
};

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_TEXT_WRITER_H_
