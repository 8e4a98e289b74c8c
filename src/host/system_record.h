// The board's system record: record 0 of status.dat, of which the run takes the board's name, the
// two data directories, the uploader name of imported entries and the multiuser flag.
#ifndef QUENDRIX_HOST_SYSTEM_RECORD_H_
#define QUENDRIX_HOST_SYSTEM_RECORD_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qx {

constexpr size_t kSystemRecordSize = 6253;

/// Offsets of the fields in use; each is a counted text (length byte, then characters) except
/// `multiuser`, a byte.
namespace system_record_offset {
constexpr size_t kSharedDataPath = 762;
constexpr size_t kDataPath = 814;
constexpr size_t kBoardName = 858;
constexpr size_t kUploaderName = 909;
constexpr size_t kMultiuser = 3636;
}  // namespace system_record_offset

struct SystemRecord {
  std::string boardName;
  std::string dataPath;        ///< ends in a backslash; holds fboards.dat and '@' areas' .DIR files
  std::string sharedDataPath;  ///< ends in a backslash; holds Fboards.dat and '`' areas' .DIR files
  std::string uploaderName;
  uint8_t multiuser = 0;  ///< any value but 0 means multiuser
};

/// Takes the five fields from a whole record. A text runs as far as its length byte says (up to
/// 255), but never past the end of the record.
SystemRecord decodeSystemRecord(const uint8_t* record);

/// Reads systemPath + "status.dat" (always in open mode 2): nothing when it cannot be opened (a
/// read-only file included), which the run reports as a wrong system path; a file shorter than
/// one record throws IoError 100.
std::optional<SystemRecord> readSystemRecord(std::string_view systemPath);

}  // namespace qx

#endif  // QUENDRIX_HOST_SYSTEM_RECORD_H_
