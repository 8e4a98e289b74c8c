// Files of fixed-size records in DOS's open modes: status.dat, the area table and the .DIR files
// that other nodes of the board read, rewrite and append to while a run works.
#ifndef QUENDRIX_PLATFORM_RECORD_FILE_H_
#define QUENDRIX_PLATFORM_RECORD_FILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/open_rules.h"

namespace qx {

/// DOS's open mode of record files for reading and writing with compatibility sharing; the
/// sharing bits of a mode (deny-none is 42h) are not looked at on the host.
constexpr int kOpenReadWrite = 0x02;

/// Whether DOS file sharing is loaded: on the host files are always shared deny-none, so it is.
bool isShareLoaded();

/// A file of fixed-size records, opened in a DOS open mode. Reads go through a buffer of many
/// records, so walking a large file costs few system calls; each write is one positioned write of
/// the whole record. Records are numbered from 0.
class RecordFile {
 public:
  RecordFile();
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  /// Opens an existing file; `openMode` 0 reads only, 2 and 42h read and write (a file without the
  /// owner's write bit then fails with 5, whatever the user); the sharing bits are not looked at.
  /// A directory fails with 5. Returns 0 or the DOS error number.
  int open(std::string_view dosPath, size_t recordSize, int openMode,
           OpenRule rule = OpenRule::kFollowLinks);
  /// Opens as `open` does or throws IoError.
  void openOrThrow(std::string_view dosPath, size_t recordSize, int openMode,
                   OpenRule rule = OpenRule::kFollowLinks);
  /// Creates the file empty (or empties the entry of the same name in any case) for reading and
  /// writing, or throws IoError (5 for a read-only file or a directory).
  void create(std::string_view dosPath, size_t recordSize,
              CreateRule rule = CreateRule::kFollowLinks);
  /// Takes over `descriptor`, a regular file open for reading and writing that the platform layer
  /// made without a path others could reach (a work file); `dosPath` names it in reports.
  void adopt(int descriptor, std::string_view dosPath, size_t recordSize);
  bool isOpen() const;
  size_t recordSize() const;
  /// Whole records in the file now.
  uint64_t recordCount();
  /// Whole records the file held when it was opened, known without asking the file again.
  uint64_t recordCountAtOpen() const;
  /// Length of the file in bytes now.
  uint64_t byteSize();
  /// True when the position is at or past the end of the file.
  bool atEnd();
  void seek(uint64_t recordIndex);
  /// Reads the next record into `buffer` (recordSize bytes) and advances past what it read. Returns
  /// the number of bytes read: recordSize, fewer when the file ends inside the record (the rest of
  /// the buffer is left as it was, and the position is then at the end), 0 at the end. Throws
  /// IoError on a device error.
  size_t readNext(uint8_t* buffer);
  /// The whole records that stand in the read buffer from the position on, where they stand, and
  /// the position past them; none when the next record is not there whole, the position unmoved
  /// (readNext then reads it). For a walk that only looks at each record: no copy, and no call
  /// for each. The bytes are good until the next read; a write through this object shows in them.
  std::span<const uint8_t> nextBufferedRecords();
  /// Reads the next record whole, or throws IoError 100 (a file that ends inside the record, or
  /// at the position) or the device's error. For readers whose records must all be there.
  void readRecord(uint8_t* buffer);
  /// Reads up to `size` bytes (for files of 1-byte records), advancing the position.
  size_t readBytes(uint8_t* buffer, size_t size);
  /// Writes one record at the position and advances by one record; throws IoError (101 when the
  /// write is short). A record appended only in part is cut off again, so the file keeps whole
  /// records.
  void write(const uint8_t* record);
  /// Writes `size` bytes at the position (for files of 1-byte records).
  void writeBytes(const uint8_t* bytes, size_t size);
  /// Reads record `recordIndex` from the file itself, never from the read buffer, for a rewrite
  /// that must start from what another node may have written meanwhile. Returns the bytes read
  /// (fewer than recordSize where the file now ends); the position does not move.
  size_t readFresh(uint64_t recordIndex, uint8_t* buffer);
  /// Writes `size` bytes at `offset` inside record `recordIndex` in one positioned write, leaving
  /// the rest of the record as the file holds it; the position does not move. Throws IoError.
  void writeField(uint64_t recordIndex, size_t offset, const uint8_t* bytes, size_t size);
  /// Writes one whole record at the file's end as it is at that moment, past whatever another
  /// process has appended since, and returns its index; the position moves past it. Throws
  /// IoError as write does, and a record appended only in part is cut off again.
  uint64_t append(const uint8_t* record);
  /// Whether the path the file was opened by, under the rule it was opened with, names this very
  /// file now (the same device and inode). Another node that packs the file writes a new one and
  /// renames it over the old: from then on, what is written here is in no file callers see.
  bool stillAtItsPath();
  /// Gives the file an owner, a group and permission bits, as another file had them. The bits are
  /// set in every case; false when the host refuses the owner (to a user who is not root).
  bool setOwnerAndMode(uint32_t owner, uint32_t group, uint32_t mode);
  /// Puts what was written on the disk (fsync), or throws IoError (101 for a full disk): a file
  /// that is to replace another, or that something else will count on, is synced first.
  void sync();
  /// Reserves room on the disk for the file to grow to `length` bytes without changing its
  /// length, so that writing it over in place cannot meet a full disk half way; throws IoError
  /// 101 when the disk has not the room. A file system that cannot reserve passes.
  void reserve(uint64_t length);
  /// Cuts the file to `length` bytes, or throws IoError.
  void truncate(uint64_t length);
  /// The file's packed DOS date and time stamp.
  uint32_t stamp();
  /// Sets the file's modification time to a packed DOS date and time stamp.
  void setStamp(uint32_t packedStamp);
  /// Closes the file; a no-op when not open. A file written through this object may be told only
  /// now that its writes did not reach the disk (a network file system), so that throws IoError;
  /// the descriptor is closed in any case. The destructor closes without a report.
  void close();
  const std::string& dosPath() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_RECORD_FILE_H_
