// The header count of a .DIR file, rewritten whole from the bytes the file holds just before.
#include "host/dir_file.h"

#include <algorithm>

#include "platform/dos_error.h"

namespace qx {

bool readEntryStillNamed(RecordFile& dir, uint64_t index, std::string_view fileName,
                         uint8_t (&bytes)[kDirEntrySize]) {
  if (dir.readFresh(index, bytes) != kDirEntrySize) return false;
  DirEntry entry;
  decodeDirEntry(bytes, entry);
  return entry.fileName.text() == fileName;
}

void rewriteHeaderCount(RecordFile& dir) {
  uint64_t records = dir.recordCount();
  if (records == 0) return;
  uint8_t bytes[kDirEntrySize];
  if (dir.readFresh(0, bytes) != kDirEntrySize) throw IoError(kReadPastEnd, "reading", dir.dosPath());
  DirEntry header;
  decodeDirEntry(bytes, header);
  // The count field is 16 bits wide; wrapped, a full area would read as an empty one.
  header.sizeBlocks = static_cast<uint16_t>(std::min<uint64_t>(records - 1, kMaxHeaderCount));
  encodeDirEntry(header, bytes);
  dir.seek(0);
  dir.write(bytes);
}

}  // namespace qx
