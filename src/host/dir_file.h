// An area's .DIR file as a whole: record 0 is the header, whose sizeBlocks counts the entries,
// and every later whole record is an entry. A partial record at the end is damage that no walk
// takes for an entry.
#ifndef QUENDRIX_HOST_DIR_FILE_H_
#define QUENDRIX_HOST_DIR_FILE_H_

#include <cstdint>
#include <string_view>

#include "host/dir_entry.h"
#include "platform/record_file.h"

namespace qx {

/// Hands `visit(index, bytes)` each whole record of `dir` from record `from` to the end of the
/// file as it stands while the walk goes (records another node appends meanwhile included), and
/// returns the index after the last one. `visit` may rewrite the record it is handed in place.
template <typename Visit>
uint64_t forEachWholeRecord(RecordFile& dir, uint64_t from, Visit visit) {
  uint8_t bytes[kDirEntrySize];
  uint64_t index = from;
  dir.seek(index);
  while (dir.readNext(bytes) == kDirEntrySize) {
    visit(index, bytes);
    dir.seek(++index);
  }
  return index;
}

/// Reads record `index` afresh into `bytes`, past any buffer, and says whether it is still a
/// whole record naming `fileName`. Other nodes edit and pack the file while a run works, so a
/// record is rewritten only from these bytes, and only when this holds.
bool readEntryStillNamed(RecordFile& dir, uint64_t index, std::string_view fileName,
                         uint8_t (&bytes)[kDirEntrySize]);

/// The largest count the header record can hold.
constexpr uint16_t kMaxHeaderCount = 65535;

/// Record 0 gets the number of entries then in the file, or kMaxHeaderCount when there are more;
/// every other byte of it stays as the file holds it at that moment, since another node may have
/// rewritten the header meanwhile. A file without records is left empty.
void rewriteHeaderCount(RecordFile& dir);

}  // namespace qx

#endif  // QUENDRIX_HOST_DIR_FILE_H_
