// DOS error numbers and the failure that carries one out of a file operation. Every failed file
// operation of a run ends it with a one-line report naming the number, which is also the exit code.
#ifndef QUENDRIX_PLATFORM_DOS_ERROR_H_
#define QUENDRIX_PLATFORM_DOS_ERROR_H_

#include <stdexcept>
#include <string>
#include <string_view>

namespace qx {

enum DosErrorCode : int {
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInsufficientMemory = 8,
  kInvalidAccessCode = 12,
  kInvalidDrive = 15,
  kNotSameDevice = 17,
  kGeneralFailure = 31,
  kFileExists = 80,
  /// A record could not be read whole (the file ends inside it).
  kReadPastEnd = 100,
  /// A write could not be completed (a full disk).
  kDiskWriteError = 101,
  /// An operation on a file that is not open.
  kFileNotOpen = 103,
};

/// A failed file operation: the DOS error number, what was attempted ("opening", "reading", ...)
/// and on which DOS path, as the caller named it.
class IoError : public std::runtime_error {
 public:
  IoError(int code, std::string operation, std::string path);
  int code() const { return code_; }
  const std::string& operation() const { return operation_; }
  const std::string& path() const { return path_; }

 private:
  int code_;
  std::string operation_;
  std::string path_;
};

/// The nearest DOS error number for a host errno value. ENOENT gives 2; a caller that knows the
/// parent directory is missing reports 3 instead.
int dosErrorFromErrno(int hostErrno);

/// A short meaning of a DOS error number ("File not found").
std::string_view dosErrorMeaning(int code);

/// The one-line error report as the operator sees it:
/// "I/O Error 2 (File not found) opening DATA\FBOARDS.DAT".
std::string ioErrorReport(const IoError& error);

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_DOS_ERROR_H_
