// One record of the board's file-area table (fboards.dat): the area's title, the name of its
// directory file, the directory of its files, whether it has a password, its download level and
// its access flag letter.
#ifndef QUENDRIX_HOST_AREA_RECORD_H_
#define QUENDRIX_HOST_AREA_RECORD_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/counted_field.h"
#include "platform/open_rules.h"
#include "platform/record_file.h"

namespace qx {

struct SystemRecord;

constexpr size_t kAreaRecordSize = 132;

namespace area_record_offset {
constexpr size_t kTitle = 0;       ///< counted, 39 characters
constexpr size_t kDirName = 40;    ///< counted, 8 characters
constexpr size_t kFilePath = 49;   ///< counted, 61 characters
constexpr size_t kPassword = 111;  ///< counted, 16 characters; only the length is read
constexpr size_t kDsl = 128;
constexpr size_t kArFlag = 130;
}  // namespace area_record_offset

/// The fields in use; `raw` keeps the whole record as read, for the codec's round trip.
struct AreaRecord {
  CountedField<39> title;
  CountedField<8> dirName;
  CountedField<61> filePath;
  CountedField<16> password;
  uint8_t dsl = 0;
  uint8_t arFlag = ' ';
  std::array<uint8_t, kAreaRecordSize> raw{};
};

void decodeAreaRecord(const uint8_t* bytes, AreaRecord& area);

/// The file-area table's path: sharedDataPath + "Fboards.dat" on a multiuser board, else
/// dataPath + "fboards.dat".
std::string areaTablePath(const SystemRecord& system);

/// The area table read record by record in file order, as the area pass and the list-area lookup
/// walk it.
class AreaTable {
 public:
  /// Opens the table or throws IoError.
  explicit AreaTable(std::string_view tablePath);
  /// Reads the next record into `area`; false at the end of the table. A table that ends inside a
  /// record is damaged: IoError 100.
  bool next(AreaRecord& area);

 private:
  RecordFile file_;
};

/// The two eligibility flags of an area.
struct AreaCheck {
  bool arMatch = false;
  bool passwordExcluded = false;
};

/// `arMatch`: the area's flag letter is one of `arFlags` (exact bytes; an empty set matches none).
/// `passwordExcluded`: the area has a password and `listPassworded` is not 'Y'.
AreaCheck checkArea(const AreaRecord& area, std::string_view arFlags, char listPassworded);

/// True when the flag matches, the level is at most `maxDsl` and no password excludes it.
bool areaListed(const AreaRecord& area, const AreaCheck& check, uint8_t maxDsl);

/// The .DIR file of a directory name: '@' takes it to dataPath, a backquote (also one after a
/// removed '@') to sharedDataPath, otherwise `filePath`; ".DIR" is appended.
std::string resolveDirName(std::string_view dirName, std::string_view filePath,
                           const SystemRecord& system);
/// resolveDirName for an area's own dirName and filePath.
std::string resolveDirPath(const AreaRecord& area, const SystemRecord& system);
/// How the .DIR file of a directory name is opened. Without a mark it stands in the area's own
/// file directory, where callers upload and could plant a link at its name for the run to write
/// through: a link there is refused. In the board's data directories it is the operator's, who may
/// link it there on purpose.
OpenRule dirFileOpenRule(std::string_view dirName);

/// The title without its colour codes: a byte 3 is dropped with the character after it.
std::string plainTitle(std::string_view title);

}  // namespace qx

#endif  // QUENDRIX_HOST_AREA_RECORD_H_
