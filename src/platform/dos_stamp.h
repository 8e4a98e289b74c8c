// DOS's packed date and time stamps of files: the local time of a file's last change, its date in
// the high word and its time in two-second steps in the low word.
#ifndef QUENDRIX_PLATFORM_DOS_STAMP_H_
#define QUENDRIX_PLATFORM_DOS_STAMP_H_

#include <cstdint>
#include <string_view>

namespace qx {

/// Packs a local date and time into the DOS form: date in the high word, time in two-second steps
/// in the low word. Years before 1980 give 1 January 1980, later than 2107 the end of 2107.
uint32_t packDosStamp(int year, int month, int day, int hour, int minute, int second);

/// The packed DOS date and time stamp of a file, or throws IoError. A link at the name is not
/// followed: the files stamped stand where callers upload, and a link there is theirs.
uint32_t fileStamp(std::string_view dosPath);

/// Sets a file's modification time to a packed DOS date and time stamp, or throws IoError; a
/// link at the name gets the stamp itself, and the file it names keeps its own.
void setFileStamp(std::string_view dosPath, uint32_t packedStamp);

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_DOS_STAMP_H_
