// Text files read line by line, as DOS programs read them: the board's Files.BBS, the header and
// the list of files to leave out, the archiver's comment.
#ifndef QUENDRIX_PLATFORM_TEXT_READER_H_
#define QUENDRIX_PLATFORM_TEXT_READER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_status.h"
#include "platform/open_rules.h"

namespace qx {

/// Longest line taken from a text file; the rest of a longer line is skipped.
constexpr size_t kMaxTextLine = 255;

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

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_TEXT_READER_H_
