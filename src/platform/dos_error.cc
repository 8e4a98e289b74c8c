// DOS error numbers for host failures, and the one-line report a failed run ends with.
#include "platform/dos_error.h"

#include <cerrno>
#include <utility>

namespace qx {

namespace {

// Failures are reduced to DOS numbers here, and a number, an operation and a path are joined into
// one line of text. The IoError constructor builds that line at once and stores it as the
// exception's what(), which ioErrorReport later hands back unchanged. An empty operation or path
// drops out with its space, so 5 with "deleting" and no path gives "I/O Error 5 (Access denied)
// deleting".
std::string describe(int code, const std::string& operation, const std::string& path) {
  std::string report =
      "I/O Error " + std::to_string(code) + " (" + std::string(dosErrorMeaning(code)) + ")";
  if (!operation.empty()) report += " " + operation;
  if (!path.empty()) report += " " + path;
  return report;
}

}  // namespace

// The base class is initialised before the members, so the text is built before the moves empty
// `operation` and `path`.
IoError::IoError(int code, std::string operation, std::string path)
    : std::runtime_error(describe(code, operation, path)),
      code_(code),
      operation_(std::move(operation)),
      path_(std::move(path)) {}

int dosErrorFromErrno(int hostErrno) {
  switch (hostErrno) {
    case 0:
      return 0;
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return kAccessDenied;
    case EBADF:
      return kInvalidHandle;
    case ENOMEM:
      return kInsufficientMemory;
    case EINVAL:
      return kInvalidAccessCode;
    case ENXIO:
    case ENODEV:
      return kInvalidDrive;
    case EEXIST:
      return kFileExists;
    case EXDEV:
      return kNotSameDevice;
    // A quota or file size limit stops a write as a full disk does, so all three give 101.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskWriteError;
    // An errno not listed, such as EIO, becomes 31, never 0, so it cannot pass for success.
    default:
      return kGeneralFailure;
  }
}

// Covers 100 and 103 too, which dosErrorFromErrno never returns. The views point at literals and
// stay valid.
std::string_view dosErrorMeaning(int code) {
  switch (code) {
    case kFileNotFound: return "File not found";
    case kPathNotFound: return "Path not found";
    case kTooManyOpenFiles: return "Too many open files";
    case kAccessDenied: return "Access denied";
    case kInvalidHandle: return "Invalid file handle";
    case kInsufficientMemory: return "Insufficient memory";
    case kInvalidAccessCode: return "Invalid file access code";
    case kInvalidDrive: return "Invalid drive";
    case kNotSameDevice: return "Not same device";
    case kGeneralFailure: return "General failure";
    case kFileExists: return "File exists";
    case kReadPastEnd: return "Disk read error";
    case kDiskWriteError: return "Disk write error";
    case kFileNotOpen: return "File not open";
    default: return "Unknown error";
  }
}

std::string ioErrorReport(const IoError& error) { return error.what(); }

}  // namespace qx
