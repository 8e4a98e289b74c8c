// Builds the large boards of the benchmarks with the system's own codecs.
//
//   bench-board list DIR AREAS ENTRIES      AREAS areas of ENTRIES entries each, no files on disk,
//                                           as a board's own .DIR files hold them: names of 1-8
//                                           characters and 0-3 of extension padded with blanks,
//                                           descriptions of 3-14 free words, uploads over 60 days
//                                           (a twentieth of them new), a few entries offline
//   bench-board uniform DIR AREAS ENTRIES   the same number of entries, every name eight
//                                           characters and a three-letter extension, every
//                                           description a cut of one phrase
//   bench-board confirm DIR AREAS ENTRIES   the uniform board with a sparse file on disk for
//                                           every entry
//   bench-board import DIR ENTRIES LINES    one area of ENTRIES entries and a Files.BBS of LINES
//                                           new names, each with a sparse file on disk
//
// DIR/bbs is drive C: of the board and DIR/work the working directory with quendrix.cfg.
#include <iterator>
#include <sstream>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/board_writer.h"
#include "host/dir_entry.h"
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

/// A small generator of its own, so that every machine builds the same board byte for byte.
class Draw {
 public:
  explicit Draw(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15u + 1) {}
  /// A number from 0 to bound - 1.
  uint32_t below(uint32_t bound) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<uint32_t>((state_ >> 11) % bound);
  }

 private:
  uint64_t state_;
};

/// Words of the lengths descriptions are written in, from one letter to eleven.
const std::vector<std::string>& vocabulary() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> split;
    std::istringstream text(
        "a an the of for and to in with by on or is v2.1 DOS BBS game games utility "
        "utilities editor text file files archive archiver shareware freeware program "
        "programs source code Pascal C assembly graphics VGA EGA CGA sound Blaster music MOD "
        "player viewer GIF JPEG image font fonts printer driver drivers modem terminal "
        "offline mail reader door doors FidoNet nodelist weekly update new version release "
        "beta fixes bugs fast small complete collection library manual docs tutorial "
        "adventure strategy arcade puzzle chess cards virus scanner disk backup compression "
        "menu system memory manager spreadsheet database network Novell");
    for (std::string word; text >> word;) split.push_back(word);
    return split;
  }();
  return words;
}

/// Extensions, the common ones standing more than once so that they are drawn more often.
constexpr const char* kExtensions[] = {"ZIP", "ZIP", "ZIP", "ARJ", "LZH", "EXE", "TXT", "GIF",
                                       "DOC", "C",   "PAS", "ZO",  "A",   "",    "",    "COM"};

/// A name as an uploader gives it: a base of 1 to 8 characters and an extension of 0 to 3.
std::string realName(Draw& draw) {
  static const char kNameChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-";
  std::string name;
  size_t base = 1 + draw.below(8);
  for (size_t i = 0; i < base; ++i) name += kNameChars[draw.below(sizeof kNameChars - 1)];
  std::string extension = kExtensions[draw.below(std::size(kExtensions))];
  if (!extension.empty()) name += "." + extension;
  return name;
}

/// 3 to 14 words of the vocabulary; the record keeps the first 78 characters.
std::string realDescription(Draw& draw) {
  std::string text;
  size_t words = 3 + draw.below(12);
  for (size_t i = 0; i < words; ++i) {
    if (i > 0) text += ' ';
    text += vocabulary()[draw.below(static_cast<uint32_t>(vocabulary().size()))];
  }
  return text;
}

/// The MM/DD/YY text of the day `daysAgo` days before today, as the board wrote it at upload.
std::string dateTextBefore(int daysAgo) {
  using namespace std::chrono;
  qx::DateTime now = qx::hostClock().now();
  sys_days day = sys_days(year_month_day(year(now.year), month(static_cast<unsigned>(now.month)),
                                         std::chrono::day(static_cast<unsigned>(now.day)))) -
                 days(daysAgo);
  year_month_day date(day);
  char text[16];
  std::snprintf(text, sizeof text, "%02u/%02u/%02d", static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(date.year()) % 100);
  return text;
}

/// Uploads over the last 60 days, so that with 3 new days about a twentieth of the entries are
/// new; sizes from a few blocks to the whole 16-bit range, about one entry in a hundred offline.
qx::DirEntry realEntry(int index, uint16_t today) {
  Draw draw(static_cast<uint64_t>(index));
  qx::board::EntrySpec fields;
  fields.name = realName(draw);
  fields.description = realDescription(draw);
  int daysAgo = static_cast<int>(draw.below(60));
  fields.dayNumber = static_cast<uint16_t>(today - daysAgo);
  fields.dateText = dateTextBefore(daysAgo);
  uint32_t magnitude = draw.below(16);
  fields.sizeBlocks = draw.below(100) == 0
                          ? 0
                          : static_cast<uint16_t>(1 + draw.below(1u << magnitude));
  return qx::board::makeEntry(fields);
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

void writeConfig(const fs::path& work, bool confirm, bool filesBbs, const char* newDays) {
  qx::board::writeFile((work / "quendrix.cfg").string(),
                       qx::board::crlfLines({"C:\\", "255", "A", "N", "N", "N",
                                             confirm ? "Y" : "N", confirm ? "Y" : "N", "B", "C",
                                             "Y", newDays, "ALLFILES", "NEWFILES", "NO", "", "N",
                                             "A00000", "N", "", "", filesBbs ? "Y" : "N"}));
}

enum class Kind { kReal, kUniform, kConfirm };

void writeBoard(const fs::path& root, int areas, int entries, Kind kind) {
  bool withFiles = kind == Kind::kConfirm;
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

  qx::DateTime now = qx::hostClock().now();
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
      int index = area * entries + i;
      records.push_back(kind == Kind::kReal ? realEntry(index, today) : benchEntry(index, today));
      if (withFiles) sparseFile(dir / fileName(area * entries + i), 128u * records.back().sizeBlocks + 5);
    }
    qx::board::writeFile((dir / (name + ".DIR")).string(), qx::board::dirFileBytes(records));
  }
  qx::board::writeFile((bbs / "data" / "fboards.dat").string(), qx::board::areaTableBytes(table));
  writeConfig(work, withFiles, false, kind == Kind::kReal ? "3" : "14");
}

void writeImportBoard(const fs::path& root, int entries, int lines) {
  writeBoard(root, 1, entries, Kind::kUniform);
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
  writeConfig(root / "work", false, true, "14");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: bench-board list|uniform|confirm|import DIR N M\n");
    return 2;
  }
  std::string mode = argv[1];
  fs::path root = argv[2];
  int first = std::atoi(argv[3]);
  int second = std::atoi(argv[4]);
  if (mode == "list")
    writeBoard(root, first, second, Kind::kReal);
  else if (mode == "uniform")
    writeBoard(root, first, second, Kind::kUniform);
  else if (mode == "confirm")
    writeBoard(root, first, second, Kind::kConfirm);
  else if (mode == "import")
    writeImportBoard(root, first, second);
  else
    return 2;
  return 0;
}
