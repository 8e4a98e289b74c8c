// Host errors as DOS error numbers, and the report line a failed run ends with.
#include "platform/dos_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace qx {
namespace {

TEST(DosError, HostErrorsMapToTheNearestDosNumber) {
  // Several host errors share one number: EMFILE and ENFILE both give 4, and a full disk, an
  // exceeded quota and a file too large all give 101. Zero, no error, stays 0.
  const std::vector<std::pair<int, int>> cases = {
      {ENOENT, 2}, {ENOTDIR, 3},  {EMFILE, 4},  {ENFILE, 4},   {EACCES, 5},
      {EPERM, 5},  {EROFS, 5},    {EISDIR, 5},  {ENOSPC, 101}, {EDQUOT, 101},
      {EFBIG, 101}, {EBADF, 6},   {EIO, 31},    {0, 0},
  };
  for (auto [hostErrno, dosError] : cases)
    EXPECT_EQ(dosErrorFromErrno(hostErrno), dosError) << "errno " << hostErrno;
}

TEST(DosError, ReportNamesTheNumberItsMeaningTheOperationAndThePath) {
  // The operation and path are free text that the report repeats as given, so the DOS spelling
  // with its backslashes survives. Only the words in brackets are derived from the number.
  IoError error(kFileNotFound, "opening", "DATA\\FBOARDS.DAT");
  EXPECT_EQ(ioErrorReport(error), "I/O Error 2 (File not found) opening DATA\\FBOARDS.DAT");
  EXPECT_EQ(error.code(), 2);
  // 100 is worded as a read error and 101 as a write error.
  EXPECT_EQ(ioErrorReport(IoError(kReadPastEnd, "reading", "C:\\BBS\\STATUS.DAT")),
            "I/O Error 100 (Disk read error) reading C:\\BBS\\STATUS.DAT");
  EXPECT_EQ(ioErrorReport(IoError(kDiskWriteError, "writing", "files.lst")),
            "I/O Error 101 (Disk write error) writing files.lst");
  EXPECT_EQ(ioErrorReport(IoError(kInvalidDrive, "opening", "Q:\\FILES.DIR")),
            "I/O Error 15 (Invalid drive) opening Q:\\FILES.DIR");
}

}  // namespace
}  // namespace qx
