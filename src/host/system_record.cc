// The system record: five fields of the first record of status.dat, read once at the start of a
// run. The rest of the record is the board's own business.
#include "host/system_record.h"

#include <algorithm>

#include "platform/dos_error.h"
#include "platform/record_file.h"

namespace qx {

namespace {

constexpr std::string_view kStatusFileName = "status.dat";

/// The counted text at `offset`: as long as its length byte says, never past the record's end.
std::string countedText(const uint8_t* record, size_t offset) {
  size_t length = std::min<size_t>(record[offset], kSystemRecordSize - offset - 1);
  return std::string(reinterpret_cast<const char*>(record + offset + 1), length);
}

}  // namespace

SystemRecord decodeSystemRecord(const uint8_t* record) {
  namespace at = system_record_offset;
  SystemRecord system;
  system.sharedDataPath = countedText(record, at::kSharedDataPath);
  system.dataPath = countedText(record, at::kDataPath);
  system.boardName = countedText(record, at::kBoardName);
  system.uploaderName = countedText(record, at::kUploaderName);
  system.multiuser = record[at::kMultiuser];
  return system;
}

std::optional<SystemRecord> readSystemRecord(std::string_view systemPath) {
  std::string path = std::string(systemPath) + std::string(kStatusFileName);
  RecordFile file;
  // Always read/write compatibility mode: the sharing test comes after this read, and a
  // read-only status.dat is as wrong a set-up as a missing one.
  if (file.open(path, kSystemRecordSize, kOpenReadWrite) != 0) return std::nullopt;
  uint8_t record[kSystemRecordSize];
  if (file.readNext(record) != kSystemRecordSize) throw IoError(kReadPastEnd, "reading", path);
  file.close();
  return decodeSystemRecord(record);
}

}  // namespace qx
