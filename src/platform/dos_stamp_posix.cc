// DOS stamps of host files: their modification times in local time, read and set without
// following a link at the name.
#include "platform/dos_stamp.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/file_access_posix.h"
#include "platform/host_lookup_posix.h"

namespace qx {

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

}  // namespace qx
