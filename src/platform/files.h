// Text files and record files on the host, with DOS's error numbers, read-only attribute and packed
// time stamps. Every subsystem reads and writes the board's files and the lists through these.
#ifndef QUENDRIX_PLATFORM_FILES_H_
#define QUENDRIX_PLATFORM_FILES_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

/// DOS's open mode of record files for reading and writing with compatibility sharing; the
/// sharing bits of a mode (deny-none is 42h) are not looked at on the host.
constexpr int kOpenReadWrite = 0x02;

/// Whether DOS file sharing is loaded: on the host files are always shared deny-none, so it is.
bool isShareLoaded();

/// Longest line taken from a text file; the rest of a longer line is skipped.
constexpr size_t kMaxTextLine = 255;

/// What creating a file does with what already stands at its name.
enum class CreateRule {
  /// The operator's own directory: the entry is emptied, a symbolic link followed (a list may be
  /// linked into a web root on purpose); anything but a regular file there, a FIFO or a device,
  /// is not written (5).
  kFollowLinks,
  /// A board directory that callers upload into: a symbolic link, FIFO or device at the name is
  /// removed and a new file made there; a regular file is emptied in place, keeping its owner.
  kReplaceLinks,
  /// A work file of the run's own in a board directory: whatever stands at the name is removed
  /// and the file created exclusively.
  kExclusive,
};

/// What opening an existing file does with a symbolic link standing at its name.
enum class OpenRule {
  /// The link is opened as the file it names: the operator's own files, which may be linked on
  /// purpose.
  kFollowLinks,
  /// A board directory that callers upload into: a link at the name is a file that is not there
  /// (2), so nothing is ever read or written through it. Links among the directories above it
  /// are the operator's and are followed.
  kRefuseLinks,
};

struct FileVersion;

/// A text file read line by line: a line ends at LF (a CR before it is dropped), a Ctrl-Z ends the
/// file, and a line longer than 255 characters is cut with the rest of it skipped.
class TextReader {
 public:
  TextReader();
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  /// Opens for reading; returns 0 or the DOS error number (the file stays closed then).
  int open(std::string_view dosPath, OpenRule rule = OpenRule::kFollowLinks);
  /// Opens for reading or throws IoError.
  void openOrThrow(std::string_view dosPath, OpenRule rule = OpenRule::kFollowLinks);
  bool isOpen() const;
  /// Reads the next line into `line`; false at the end of the file. Throws IoError on a read error.
  bool readLine(std::string& line);
  /// Whether the line read last had its end: an LF, or the Ctrl-Z that closes a finished file.
  /// A last line without either may be one that another program is still writing.
  bool lineEnded() const;
  bool atEnd();
  /// The open file's packed DOS date and time stamp, and its version: taken from the file being
  /// read, not from whatever its name leads to by now.
  uint32_t stamp();
  FileVersion version();
  void close();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// A text file written through a buffer; `writeLine` ends each line with CR LF. Bytes are written
/// as given. A write that cannot be completed throws IoError 101.
class TextWriter {
 public:
  TextWriter();
  /// A writer whose buffer holds `bufferBytes` (a MiB by default), for a run that keeps more
  /// files open than the lists and must stay small all the same.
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
  /// Index of the record the next read or write starts at.
  uint64_t position() const;
  void seek(uint64_t recordIndex);
  /// Reads the next record into `buffer` (recordSize bytes) and advances past what it read. Returns
  /// the number of bytes read: recordSize, fewer when the file ends inside the record (the rest of
  /// the buffer is left as it was, and the position is then at the end), 0 at the end. Throws
  /// IoError on a device error.
  size_t readNext(uint8_t* buffer);
  /// The next record where it stands in the read buffer, when it is there whole, and the position
  /// past it; nullptr otherwise, the position unmoved (readNext then reads it). For a walk that
  /// only looks at each record: no copy. The bytes are good until the next read or write.
  const uint8_t* nextBuffered();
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

/// Measures a file without opening it, so that no write access is needed: 0 and its length for a
/// regular file, whatever its owner, mode or read-only attribute; 2 when nothing is at the name, or
/// something that is not a regular file (a FIFO, a device, a directory, a dangling link), or a
/// symbolic link of another user than root or the run's (one planted where callers upload could
/// reach a file they may not read). Any other
/// number (3, 15, 5) says the directory meant to hold the file cannot be reached or searched, so
/// nothing is known about the file itself.
int measureFile(std::string_view dosPath, uint64_t& length);

/// The files of one directory, measured by name as measureFile measures the directory's path and
/// the name together. The directory is mapped onto the host once, so that measuring the files of
/// an area costs one look at each, not one at every component of its path. A directory that holds
/// nothing at all counts as one that cannot be reached (3): it is most often a mount point whose
/// share or disc is not there tonight, not an area whose every file is gone, and taking its files
/// for missing would mark the whole area offline for good.
class DirectoryFiles {
 public:
  /// `dosDirectory` ends in a separator, as the board writes an area's directory; another path
  /// (the name then runs on from its last component) is mapped anew with each name.
  explicit DirectoryFiles(std::string_view dosDirectory);
  /// measureFile of the directory's path followed by `name`, a name without separators.
  int measure(std::string_view name, uint64_t& length);
  /// Whether the file last measured was a symbolic link of another user than root or the run's,
  /// which is not followed and counts as missing: nothing it reaches is to be offered either.
  bool measuredForeignLink() const { return foreignLink_; }

 private:
  std::string dosDirectory_;
  bool mapped_ = false;
  std::string hostDirectory_;
  int error_ = 0;
  bool emptinessKnown_ = false;  ///< looked at only once a name is not found
  bool foreignLink_ = false;
  std::string path_;  ///< kept from name to name, so that measuring allocates nothing
};

/// The packed DOS date and time stamp of a file, or throws IoError. A link at the name is not
/// followed: the files stamped stand where callers upload, and a link there is theirs.
uint32_t fileStamp(std::string_view dosPath);

/// Sets a file's modification time to a packed DOS date and time stamp, or throws IoError; a
/// link at the name gets the stamp itself, and the file it names keeps its own.
void setFileStamp(std::string_view dosPath, uint32_t packedStamp);

/// Gives a file a new name, replacing the file of that name (in any case), or throws IoError.
void renameFile(std::string_view fromDosPath, std::string_view toDosPath);

/// Replaces the file at `dosPath` (or makes it) with `bytes`: written whole as a WorkFile under
/// `workDosPath` beside it, with the old file's owner and mode where the host allows and the
/// stamp `packedStamp` when given, synced, then renamed into its place, so that the name holds
/// the old file or the new one at every moment. A link at the name is replaced, not followed; a
/// read-only file or a directory there fails with 5, as DOS would not write it, and so does
/// anything at the work name but a work directory a killed run left. On any failure the old
/// file stays and the work file is gone. Throws IoError naming `dosPath`.
void replaceFileWith(std::string_view dosPath, std::string_view workDosPath,
                     std::string_view bytes, std::optional<uint32_t> packedStamp = {});

/// Renames `fromName` to `toName` in the directory `dosDirectory`, both exactly as given (not
/// matched ignoring case), replacing what stands at `toName`, a link included, never following
/// it. Throws IoError "writing" naming the target.
void renameInDirectory(std::string_view dosDirectory, std::string_view fromName,
                       std::string_view toName);

/// Makes the directory `dosPath`, whose parent must be there already; a directory standing at the
/// name is taken as it is. Throws IoError "creating" (5 when something else stands there).
void makeDirectory(std::string_view dosPath);

/// The names in the directory `dosPath`, "." and ".." left out, in byte order; none when the
/// directory cannot be read.
std::vector<std::string> directoryNames(std::string_view dosPath);

/// Puts the files `names` of the directory `dosDirectory` on the disk (fsync), each name exactly
/// as given, a link at one not followed. Throws IoError "writing" naming the file.
void syncFilesIn(std::string_view dosDirectory, const std::vector<std::string>& names);

/// Puts the entries of the directory `dosPath` on the disk, so that renames made in it outlast a
/// crash; a file system that cannot sync a directory passes. Throws IoError "writing".
void syncDirectory(std::string_view dosPath);

/// What tells one version of a file from another: which file it is, and its length and times of
/// change to the nanosecond. Two versions taken with nothing written in between are equal.
struct FileVersion {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = -1;  ///< -1: there is no file
  int64_t modifiedNs = 0;
  int64_t changedNs = 0;
  bool operator==(const FileVersion&) const = default;
};

/// The version of the file a path reaches now (size -1 when there is none).
FileVersion fileVersion(std::string_view dosPath);

/// What stands at a path, looked at without following a link there.
struct EntryAtPath {
  enum class Kind { kNone, kRegular, kLink, kOther };
  Kind kind = Kind::kNone;
  uint32_t owner = 0;
  uint32_t group = 0;
  uint32_t mode = 0;  ///< the permission bits
  uint64_t links = 0;
};
EntryAtPath entryAt(std::string_view dosPath);

/// True when both paths reach one existing file (the same device and inode), however each is
/// spelled: through a link, a bind mount or a drive that maps onto the working directory.
bool sameFile(std::string_view dosPathA, std::string_view dosPathB);

/// Deletes a file or throws IoError (5 for a read-only file or a directory, as DOS refuses them).
void deleteFile(std::string_view dosPath);

/// Packs a local date and time into the DOS form: date in the high word, time in two-second steps
/// in the low word. Years before 1980 give 1 January 1980, later than 2107 the end of 2107.
uint32_t packDosStamp(int year, int month, int day, int hour, int minute, int second);

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_FILES_H_
