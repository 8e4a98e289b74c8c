// Writes a board's data files (status.dat, the area table, .DIR files) with the system's own
// record codecs: the boards of the tests, the demo and the benchmarks are made by this code.
#ifndef QUENDRIX_TOOLS_BOARD_BOARD_WRITER_H_
#define QUENDRIX_TOOLS_BOARD_BOARD_WRITER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/area_record.h"
#include "host/dir_entry.h"
#include "host/system_record.h"

namespace qx::board {

struct AreaSpec {
  std::string title;
  std::string dirName;
  std::string filePath;  ///< as the board stores it, ending in a backslash
  std::string password;
  uint8_t dsl = 0;
  char arFlag = 'A';
};

struct EntrySpec {
  std::string name;  ///< as on disk ("clubcalc.zip"); stored in .DIR form (toDirName)
  std::string description;
  uint16_t sizeBlocks = 0;
  std::string dateText = "01/01/93";
  uint16_t dayNumber = 2923;
  uint8_t entryFlags = 0;
  std::string uploader = "Sysop";
};

AreaRecord makeArea(const AreaSpec& fields);
DirEntry makeEntry(const EntrySpec& fields);
/// The header record of a .DIR file holding `entryCount` entries: every other byte 0.
DirEntry makeHeader(uint16_t entryCount);

/// A whole status.dat record (6253 bytes, the unused bytes 0) holding the five fields.
std::vector<uint8_t> statusRecordBytes(const SystemRecord& system);
std::vector<uint8_t> areaTableBytes(const std::vector<AreaSpec>& areas);
/// The header record (with the count) followed by the entries.
std::vector<uint8_t> dirFileBytes(const std::vector<EntrySpec>& entries);
std::vector<uint8_t> dirFileBytes(const std::vector<DirEntry>& entries, bool withHeader = true);

/// Plain host files.
void writeFile(const std::string& hostPath, const std::vector<uint8_t>& bytes);
void writeFile(const std::string& hostPath, std::string_view text);
std::vector<uint8_t> readFile(const std::string& hostPath);
std::string readText(const std::string& hostPath);
/// Lines joined with CR LF, each ended by one.
std::string crlfLines(const std::vector<std::string>& lines);

}  // namespace qx::board

#endif  // QUENDRIX_TOOLS_BOARD_BOARD_WRITER_H_
