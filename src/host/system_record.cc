// The system record: five fields of the first record of status.dat, read once at the start of a
// run. The rest of the record is the board's own business.
#include "host/system_record.h"

#include <algorithm>
#include <cstring>

#include "platform/dos_error.h"
#include "platform/files.h"

namespace qx {

namespace {

constexpr std::string_view kStatusFileName = "status.dat";

constexpr size_t kMaxCountedText = 255;

/// Room of each text before the next field in use. The board's own fields are shorter, but a
/// reader takes what the length byte says, so a writer must not let one text run into the next.
constexpr size_t kSharedDataPathRoom = system_record_offset::kDataPath -
                                       system_record_offset::kSharedDataPath - 1;
constexpr size_t kDataPathRoom = system_record_offset::kBoardName -
                                 system_record_offset::kDataPath - 1;
constexpr size_t kBoardNameRoom = system_record_offset::kUploaderName -
                                  system_record_offset::kBoardName - 1;
constexpr size_t kUploaderNameRoom = kMaxCountedText;

/// The counted text at `offset`: as long as its length byte says, never past the record's end.
std::string countedText(const uint8_t* record, size_t offset) {
  size_t length = std::min<size_t>(record[offset], kSystemRecordSize - offset - 1);
  return std::string(reinterpret_cast<const char*>(record + offset + 1), length);
}

void putCountedText(uint8_t* record, size_t offset, size_t room, std::string_view text) {
  size_t length = std::min(text.size(), room);
  record[offset] = static_cast<uint8_t>(length);
  std::memcpy(record + offset + 1, text.data(), length);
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

void encodeSystemRecord(const SystemRecord& system, uint8_t* record) {
  namespace at = system_record_offset;
  putCountedText(record, at::kSharedDataPath, kSharedDataPathRoom, system.sharedDataPath);
  putCountedText(record, at::kDataPath, kDataPathRoom, system.dataPath);
  putCountedText(record, at::kBoardName, kBoardNameRoom, system.boardName);
  putCountedText(record, at::kUploaderName, kUploaderNameRoom, system.uploaderName);
  record[at::kMultiuser] = system.multiuser;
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
