// The .DIR record codec. Every byte belongs to a field, so a record decoded, changed in the
// fields a writer names and encoded again keeps all its other bytes.
#include "host/dir_entry.h"

namespace qx {

uint16_t sizeBlocksOf(uint64_t bytes) {
  uint64_t blocks = bytes / static_cast<uint64_t>(kBlockBytes);
  auto low = static_cast<uint16_t>(blocks);
  return low == 0 && blocks != 0 ? UINT16_MAX : low;
}

void decodeDirEntry(const uint8_t* bytes, DirEntry& entry) {
  namespace at = dir_entry_offset;
  entry.fileName.decode(bytes + at::kFileName);
  entry.description.decode(bytes + at::kDescription);
  entry.hostWord = readWord(bytes + at::kHostWord);
  entry.hostByte = bytes[at::kHostByte];
  entry.sizeBlocks = readWord(bytes + at::kSizeBlocks);
  entry.uploader.decode(bytes + at::kUploader);
  entry.dateText.decode(bytes + at::kDateText);
  entry.dayNumber = readWord(bytes + at::kDayNumber);
  entry.entryFlags = bytes[at::kEntryFlags];
  entry.tailByte = bytes[at::kTailByte];
}

void encodeDirEntry(const DirEntry& entry, uint8_t* bytes) {
  namespace at = dir_entry_offset;
  entry.fileName.encode(bytes + at::kFileName);
  entry.description.encode(bytes + at::kDescription);
  writeWord(bytes + at::kHostWord, entry.hostWord);
  bytes[at::kHostByte] = entry.hostByte;
  writeWord(bytes + at::kSizeBlocks, entry.sizeBlocks);
  entry.uploader.encode(bytes + at::kUploader);
  entry.dateText.encode(bytes + at::kDateText);
  writeWord(bytes + at::kDayNumber, entry.dayNumber);
  bytes[at::kEntryFlags] = entry.entryFlags;
  bytes[at::kTailByte] = entry.tailByte;
}

}  // namespace qx
