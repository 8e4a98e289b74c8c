// The system record on any bytes: decoded from a record of exactly its size (so a text that ran
// past the record's end would be caught), and read from a status.dat holding the input, which
// must give the same fields or, when shorter than one record, the report of a record not read
// whole.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "board/record_encoders.h"
#include "fuzz_support.h"
#include "host/system_record.h"

namespace qx::fuzz {
namespace {

bool sameFields(const SystemRecord& a, const SystemRecord& b) {
  return a.boardName == b.boardName && a.dataPath == b.dataPath &&
         a.sharedDataPath == b.sharedDataPath && a.uploaderName == b.uploaderName &&
         a.multiuser == b.multiuser;
}

/// The room each text has before the next field in use, as a writer must keep it.
constexpr size_t kSharedDataPathRoom = 51;
constexpr size_t kDataPathRoom = 43;
constexpr size_t kBoardNameRoom = 50;
constexpr size_t kUploaderNameRoom = 255;

}  // namespace
}  // namespace qx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qx::fuzz;
  using qx::kSystemRecordSize;

  // A heap block of exactly one record: the sanitizer sees any read beyond it.
  auto record = std::make_unique<uint8_t[]>(kSystemRecordSize);
  std::memset(record.get(), 0, kSystemRecordSize);
  std::memcpy(record.get(), data, std::min(size, kSystemRecordSize));
  qx::SystemRecord decoded = qx::decodeSystemRecord(record.get());
  for (const std::string* text :
       {&decoded.boardName, &decoded.dataPath, &decoded.sharedDataPath, &decoded.uploaderName})
    require(text->size() <= 255, "a counted text holds at most 255 characters");

  // Written back, the fields come out again as far as their room goes, and the bytes of the
  // record that belong to no field in use are left alone.
  auto rewritten = std::make_unique<uint8_t[]>(kSystemRecordSize);
  std::memcpy(rewritten.get(), record.get(), kSystemRecordSize);
  qx::board::encodeSystemRecord(decoded, rewritten.get());
  qx::SystemRecord again = qx::decodeSystemRecord(rewritten.get());
  require(again.sharedDataPath == decoded.sharedDataPath.substr(0, kSharedDataPathRoom),
          "sharedDataPath kept within its room");
  require(again.dataPath == decoded.dataPath.substr(0, kDataPathRoom), "dataPath kept");
  require(again.boardName == decoded.boardName.substr(0, kBoardNameRoom), "boardName kept");
  require(again.uploaderName == decoded.uploaderName.substr(0, kUploaderNameRoom),
          "uploaderName kept");
  require(again.multiuser == decoded.multiuser, "multiuser kept");
  require(
      std::memcmp(rewritten.get(), record.get(), qx::system_record_offset::kSharedDataPath) == 0,
      "bytes before the first field untouched");
  constexpr size_t kAfterMultiuser = qx::system_record_offset::kMultiuser + 1;
  require(std::memcmp(rewritten.get() + kAfterMultiuser, record.get() + kAfterMultiuser,
                      kSystemRecordSize - kAfterMultiuser) == 0,
          "bytes after the last field untouched");

  InputDir dir;
  writeBytes(dir.path() / "status.dat", asText(data, size));
  qx::SystemRecord read;
  int code = 0;
  try {
    read = qx::readSystemRecord("").value();
  } catch (const qx::IoError& error) {
    code = error.code();
  }
  if (size < kSystemRecordSize) {
    require(code == qx::kReadPastEnd, "a short status.dat is a record not read whole");
  } else {
    require(code == 0, "a whole record is read");
    require(sameFields(read, decoded), "the file gives the fields of its first record");
  }
  return 0;
}
