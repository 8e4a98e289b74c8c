// Each text is cut to the room before the next field in use: the board's own fields are shorter,
// but a reader takes what the length byte says, so a writer must not let one text run into the
// next.
#include "board/record_encoders.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace qx::board {

namespace {

constexpr size_t kMaxCountedText = 255;

constexpr size_t kSharedDataPathRoom = system_record_offset::kDataPath -
                                       system_record_offset::kSharedDataPath - 1;
constexpr size_t kDataPathRoom = system_record_offset::kBoardName -
                                 system_record_offset::kDataPath - 1;
constexpr size_t kBoardNameRoom = system_record_offset::kUploaderName -
                                  system_record_offset::kBoardName - 1;
constexpr size_t kUploaderNameRoom = kMaxCountedText;

void putCountedText(uint8_t* record, size_t offset, size_t room, std::string_view text) {
  size_t length = std::min(text.size(), room);
  record[offset] = static_cast<uint8_t>(length);
  std::memcpy(record + offset + 1, text.data(), length);
}

}  // namespace

void encodeAreaRecord(const AreaRecord& area, uint8_t* bytes) {
  namespace at = area_record_offset;
  std::memcpy(bytes, area.raw.data(), kAreaRecordSize);
  area.title.encode(bytes + at::kTitle);
  area.dirName.encode(bytes + at::kDirName);
  area.filePath.encode(bytes + at::kFilePath);
  area.password.encode(bytes + at::kPassword);
  bytes[at::kDsl] = area.dsl;
  bytes[at::kArFlag] = area.arFlag;
}

void encodeSystemRecord(const SystemRecord& system, uint8_t* record) {
  namespace at = system_record_offset;
  putCountedText(record, at::kSharedDataPath, kSharedDataPathRoom, system.sharedDataPath);
  putCountedText(record, at::kDataPath, kDataPathRoom, system.dataPath);
  putCountedText(record, at::kBoardName, kBoardNameRoom, system.boardName);
  putCountedText(record, at::kUploaderName, kUploaderNameRoom, system.uploaderName);
  record[at::kMultiuser] = system.multiuser;
}

}  // namespace qx::board
