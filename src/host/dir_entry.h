// One record of an area's .DIR file. Record 0 is the header record, whose sizeBlocks holds the
// number of entries; every later record describes one downloadable file.
#ifndef QUENDRIX_HOST_DIR_ENTRY_H_
#define QUENDRIX_HOST_DIR_ENTRY_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/counted_field.h"

namespace qx {

constexpr size_t kDirEntrySize = 147;
/// The unit of sizeBlocks.
constexpr int64_t kBlockBytes = 128;

namespace dir_entry_offset {
constexpr size_t kFileName = 0;      ///< counted, 12 characters, .DIR form ("FILES   .ZIP")
constexpr size_t kDescription = 13;  ///< counted, 78 characters
constexpr size_t kHostWord = 92;
constexpr size_t kHostByte = 94;
constexpr size_t kSizeBlocks = 95;  ///< 128-byte blocks; 0 is offline; the header: entry count
constexpr size_t kUploader = 97;    ///< counted, 36 characters
constexpr size_t kDateText = 134;   ///< counted, 8 characters, MM/DD/YY
constexpr size_t kDayNumber = 143;
constexpr size_t kEntryFlags = 145;  ///< bit 0: not yet validated
constexpr size_t kTailByte = 146;
}  // namespace dir_entry_offset

constexpr uint8_t kEntryNotValidated = 0x01;

/// Every byte of the record has a field, so decoding and encoding again gives the record back
/// exactly: a rewrite changes only the fields its writer names.
struct DirEntry {
  CountedField<12> fileName;
  CountedField<78> description;
  uint16_t hostWord = 0;
  uint8_t hostByte = 0;
  uint16_t sizeBlocks = 0;
  CountedField<36> uploader;
  CountedField<8> dateText;
  uint16_t dayNumber = 0;
  uint8_t entryFlags = 0;
  uint8_t tailByte = 0;
};

/// The sizeBlocks of a file of `bytes` bytes: whole 128-byte blocks, the low 16 bits of the count
/// as the board's other programs read them. A count that wraps to 0 (a file of exactly 8 MiB,
/// 4 GiB, ...) would mark the file offline, so it is stored as 65535 instead.
uint16_t sizeBlocksOf(uint64_t bytes);

void decodeDirEntry(const uint8_t* bytes, DirEntry& entry);
void encodeDirEntry(const DirEntry& entry, uint8_t* bytes);
/// The uploader of the record at `bytes`, where it stands: a listing hands it on without a copy.
inline std::string_view uploaderAt(const uint8_t* bytes) {
  return decltype(DirEntry::uploader)::textAt(bytes + dir_entry_offset::kUploader);
}

}  // namespace qx

#endif  // QUENDRIX_HOST_DIR_ENTRY_H_
