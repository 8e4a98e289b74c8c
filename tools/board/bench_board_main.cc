// Builds the large boards of the benchmarks with the system's own codecs.
//
//   bench-board list DIR AREAS ENTRIES      AREAS areas of ENTRIES entries each, no files on disk
//   bench-board confirm DIR AREAS ENTRIES   the same, with a sparse file on disk for every entry
//   bench-board import DIR ENTRIES LINES    one area of ENTRIES entries and a Files.BBS of LINES
//                                           new names, each with a sparse file on disk
//
// DIR/bbs is drive C: of the board and DIR/work the working directory with quendrix.cfg.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/board_writer.h"
#include "host/day_number.h"
#include "platform/clock.h"

namespace fs = std::filesystem;

namespace {

std::string areaName(int area) {
  char name[16];
  std::snprintf(name, sizeof name, "A%05d", area);
  return name;
}

std::string fileName(int index) {
  char name[16];
  std::snprintf(name, sizeof name, "F%07d.ZIP", index);
  return name;
}

/// Descriptions of varied length, some long enough to wrap onto a second line.
std::string description(int index) {
  static const std::string kWords =
      "Archive of tools, games and documents for callers of the board with notes and examples ";
  size_t length = 20 + static_cast<size_t>((index * 37) % 59);
  std::string text;
  while (text.size() < length) text += kWords;
  return text.substr(0, length);
}

void sparseFile(const fs::path& path, uintmax_t bytes) {
  std::ofstream(path, std::ios::binary).close();
  fs::resize_file(path, bytes);
}

qx::DirEntry benchEntry(int index, uint16_t today) {
  qx::board::EntrySpec fields;
  fields.name = fileName(index);
  fields.description = description(index);
  fields.sizeBlocks = static_cast<uint16_t>(1 + (index * 131) % 20000);
  fields.dayNumber = static_cast<uint16_t>(today - (index % 40));
  fields.dateText = "12/01/26";
  return qx::board::makeEntry(fields);
}

void writeConfig(const fs::path& work, bool confirm, bool filesBbs) {
  qx::board::writeFile((work / "quendrix.cfg").string(),
                       qx::board::crlfLines({"C:\\", "255", "A", "N", "N", "N",
                                             confirm ? "Y" : "N", confirm ? "Y" : "N", "B", "C",
                                             "Y", "14", "ALLFILES", "NEWFILES", "NO", "", "N",
                                             "A00000", "N", "", "", filesBbs ? "Y" : "N"}));
}

void writeBoard(const fs::path& root, int areas, int entries, bool withFiles) {
  fs::path bbs = root / "bbs";
  fs::path work = root / "work";
  fs::create_directories(bbs / "data");
  fs::create_directories(work);
  qx::SystemRecord system;
  system.boardName = "Benchmark Board";
  system.dataPath = "C:\\data\\";
  system.sharedDataPath = "C:\\data\\";
  system.uploaderName = "Sysop";
  qx::board::writeFile((bbs / "status.dat").string(), qx::board::statusRecordBytes(system));

  qx::DateTime now = qx::clockNow();
  uint16_t today = qx::dayNumberOf(now.year, now.month, now.day);
  std::vector<qx::board::AreaSpec> table;
  for (int area = 0; area < areas; ++area) {
    std::string name = areaName(area);
    table.push_back({"Area number " + std::to_string(area), name, "C:\\files\\" + name + "\\", "", 0, 'A'});
    fs::path dir = bbs / "files" / name;
    fs::create_directories(dir);
    std::vector<qx::DirEntry> records;
    records.reserve(static_cast<size_t>(entries));
    for (int i = 0; i < entries; ++i) {
      records.push_back(benchEntry(area * entries + i, today));
      if (withFiles) sparseFile(dir / fileName(area * entries + i), 128u * records.back().sizeBlocks + 5);
    }
    qx::board::writeFile((dir / (name + ".DIR")).string(), qx::board::dirFileBytes(records));
  }
  qx::board::writeFile((bbs / "data" / "fboards.dat").string(), qx::board::areaTableBytes(table));
  writeConfig(work, withFiles, false);
}

void writeImportBoard(const fs::path& root, int entries, int lines) {
  writeBoard(root, 1, entries, false);
  fs::path dir = root / "bbs" / "files" / areaName(0);
  std::string filesBbs;
  filesBbs.reserve(static_cast<size_t>(lines) * 60);
  for (int i = 0; i < lines; ++i) {
    std::string name = fileName(entries + i);
    sparseFile(dir / name, 128u * 10);
    name.resize(14, ' ');
    filesBbs += name + description(i) + "\r\n";
  }
  qx::board::writeFile((dir / "Files.BBS").string(), filesBbs);
  writeConfig(root / "work", false, true);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: bench-board list|confirm|import DIR N M\n");
    return 2;
  }
  std::string mode = argv[1];
  fs::path root = argv[2];
  int first = std::atoi(argv[3]);
  int second = std::atoi(argv[4]);
  if (mode == "list")
    writeBoard(root, first, second, false);
  else if (mode == "confirm")
    writeBoard(root, first, second, true);
  else if (mode == "import")
    writeImportBoard(root, first, second);
  else
    return 2;
  return 0;
}
