// The file-area table's records, which areas the operator's options select, and where each
// area's directory file lives.
#include "host/area_record.h"

#include <cstring>

#include "host/system_record.h"

namespace qx {

namespace {

constexpr char kColourCode = 3;
constexpr char kDataPathMark = '@';
constexpr char kSharedDataPathMark = '`';
constexpr std::string_view kDirExtension = ".DIR";

}  // namespace

// `bytes` must hold kAreaRecordSize readable bytes. Bytes 129 and 131 have no field of their own,
// so they survive only in `raw`.
void decodeAreaRecord(const uint8_t* bytes, AreaRecord& area) {
  namespace at = area_record_offset;
  std::memcpy(area.raw.data(), bytes, kAreaRecordSize);
  area.title.decode(bytes + at::kTitle);
  area.dirName.decode(bytes + at::kDirName);
  area.filePath.decode(bytes + at::kFilePath);
  area.password.decode(bytes + at::kPassword);
  area.dsl = bytes[at::kDsl];
  area.arFlag = bytes[at::kArFlag];
}

AreaTable::AreaTable(std::string_view tablePath) {
  file_.openOrThrow(tablePath, kAreaRecordSize, kOpenReadWrite);
}

bool AreaTable::next(AreaRecord& area) {
  // Asked before the read, so a table that ends on a record boundary gives false instead of an
  // error.
  if (file_.atEnd()) return false;
  uint8_t bytes[kAreaRecordSize];
  file_.readRecord(bytes);
  decodeAreaRecord(bytes, area);
  return true;
}

std::string areaTablePath(const SystemRecord& system) {
  // The two names differ in the case of their first letter, which matters on a case-sensitive file
  // system.
  if (system.multiuser != 0) return system.sharedDataPath + "Fboards.dat";
  return system.dataPath + "fboards.dat";
}

AreaCheck checkArea(const AreaRecord& area, std::string_view arFlags, char listPassworded) {
  AreaCheck check;
  // The comparison is exact: a lowercase 'y' still excludes areas with a password.
  check.passwordExcluded = listPassworded != 'Y' && area.password.length > 0;
  check.arMatch = arFlags.find(static_cast<char>(area.arFlag)) != std::string_view::npos;
  return check;
}

bool areaListed(const AreaRecord& area, const AreaCheck& check, uint8_t maxDsl) {
  return check.arMatch && area.dsl <= maxDsl && !check.passwordExcluded;
}

// The parts are joined with no separator added, so each directory must already end in one. With
// "@`GAMES" the '@' first selects dataPath, then the backquote replaces it, giving sharedDataPath
// + "GAMES.DIR". In the order "`@GAMES" the '@' stays in the name.
std::string resolveDirName(std::string_view dirName, std::string_view filePath,
                           const SystemRecord& system) {
  std::string_view name = dirName;
  std::string_view directory = filePath;
  if (!name.empty() && name.front() == kDataPathMark) {
    name.remove_prefix(1);
    directory = system.dataPath;
  }
  // Checked again after a removed '@': "@`NAME" lives in the shared directory.
  if (!name.empty() && name.front() == kSharedDataPathMark) {
    name.remove_prefix(1);
    directory = system.sharedDataPath;
  }
  std::string path;
  path.reserve(directory.size() + name.size() + kDirExtension.size());
  path.append(directory).append(name).append(kDirExtension);
  return path;
}

std::string resolveDirPath(const AreaRecord& area, const SystemRecord& system) {
  return resolveDirName(area.dirName.text(), area.filePath.text(), system);
}

OpenRule dirFileOpenRule(std::string_view dirName) {
  // Needs the name as stored, its mark still on. The first byte is enough, since "@`NAME" also
  // begins with a mark.
  bool inDataDirectory = !dirName.empty() && (dirName.front() == kDataPathMark ||
                                              dirName.front() == kSharedDataPathMark);
  return inDataDirectory ? OpenRule::kFollowLinks : OpenRule::kRefuseLinks;
}

std::string plainTitle(std::string_view title) {
  std::string plain;
  plain.reserve(title.size());
  for (size_t i = 0; i < title.size(); ++i) {
    if (title[i] == kColourCode) {
      // With a code as the last byte, this steps past the end and the loop stops. The bytes 'A',
      // 3, 'R', 'B' give "AB"; of two codes in a row, the second is dropped as the letter.
      ++i;  // the colour letter goes with its code
      continue;
    }
    plain += title[i];
  }
  return plain;
}

}  // namespace qx
