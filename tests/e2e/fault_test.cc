// Whole runs on damaged boards and on disks that fail: what the sysop is told (the exit code and
// the line on standard error), and that no board file changes but those the run writes, and those
// only in the records it rewrites.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/board_writer.h"
#include "host/area_record.h"
#include "host/dir_entry.h"
#include "host/system_record.h"
#include "support/board_fixture.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;
using board::readFile;
using board::readText;
using board::writeFile;

/// Every file below a directory, by relative path: its bytes, or where it links to.
using Snapshot = std::map<std::string, std::string>;

Snapshot snapshotOf(const fs::path& root) {
  Snapshot files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string name = fs::relative(entry.path(), root).string();
    if (entry.is_symlink())
      files[name] = "link to " + fs::read_symlink(entry.path()).string();
    else if (entry.is_regular_file())
      files[name] = readText(entry.path().string());
  }
  return files;
}

/// The files that appeared, went or changed, apart from those in `mayChange`.
std::vector<std::string> changedFiles(const Snapshot& before, const Snapshot& after,
                                      const std::set<std::string>& mayChange) {
  std::set<std::string> names;
  for (const auto& [name, bytes] : before) names.insert(name);
  for (const auto& [name, bytes] : after) names.insert(name);
  std::vector<std::string> changed;
  for (const std::string& name : names) {
    if (mayChange.count(name) != 0) continue;
    auto was = before.find(name);
    auto is = after.find(name);
    if (was == before.end() || is == after.end() || was->second != is->second)
      changed.push_back(name);
  }
  return changed;
}

/// The same bytes on every run.
std::string noise(size_t length, uint32_t state) {
  std::string bytes(length, '\0');
  for (char& c : bytes) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 16);
  }
  return bytes;
}

std::string repeated(char c, size_t length) { return std::string(length, c); }

void makeReadOnly(const std::string& path) {
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

/// The byte offsets of a record's size field, which the directory update may rewrite.
bool inSizeField(size_t offset) {
  size_t inRecord = offset % kDirEntrySize;
  return inRecord == dir_entry_offset::kSizeBlocks || inRecord == dir_entry_offset::kSizeBlocks + 1;
}

class Faults : public BoardFixture {
 public:
  Faults() { layOutStandardBoard(); }

  Snapshot boardFiles() const { return snapshotOf(root_.path() / "bbs"); }
  Snapshot workFiles() const { return snapshotOf(root_.path() / "work"); }

  using BoardFixture::bbs;
  using BoardFixture::config;
  using BoardFixture::run;
  using BoardFixture::makeFile;
  using BoardFixture::work;
  using BoardFixture::writeConfigOnRun;
};

// --- A table of damaged inputs --------------------------------------------------------------

struct Damage {
  const char* name;
  std::function<void(Faults&)> apply;
  int exitCode;
  std::string standardError;
  /// Board files (below the drive's root) that the run is expected to write.
  std::set<std::string> mayChange = {};
  /// Further checks on what the run left.
  std::function<void(Faults&)> verify = nullptr;
};

void packIntoTheListArea(Faults& f) {
  f.config.line(15) = "ZIP";
  f.config.line(17) = "Y";
}

const std::vector<Damage>& damages() {
  static const std::vector<Damage> table = {
      {"StatusDatEmpty",
       [](Faults& f) { writeFile(f.bbs("System/Status.Dat"), std::string()); }, 100,
       "I/O Error 100 (Disk read error) reading C:\\SYSTEM\\status.dat\n"},
      {"StatusDatOneByteShort",
       [](Faults& f) {
         std::string status = readText(f.bbs("System/Status.Dat"));
         writeFile(f.bbs("System/Status.Dat"), status.substr(0, kSystemRecordSize - 1));
       },
       100, "I/O Error 100 (Disk read error) reading C:\\SYSTEM\\status.dat\n"},
      {"AreaTableEndsInsideARecord",
       [](Faults& f) { writeFile(f.bbs("Data/Fboards.DAT"), noise(3 * kAreaRecordSize + 50, 3)); },
       100, "I/O Error 100 (Disk read error) reading C:\\DATA\\fboards.dat\n"},
      {"AreaTableOfGarbageRecords",
       // Four records of noise before the list area: two of them carry the flag listed (their
       // .DIR files cannot exist), two another flag.
       [](Faults& f) {
         std::string table = noise(4 * kAreaRecordSize, 5);
         for (size_t record = 0; record < 4; ++record) {
           size_t at = record * kAreaRecordSize;
           table[at + area_record_offset::kArFlag] = record % 2 == 0 ? 'A' : 'Z';
           table[at + area_record_offset::kDsl] = 0;
           table[at + area_record_offset::kPassword] = 0;
         }
         std::vector<uint8_t> listArea =
             board::areaTableBytes({{"File Lists", "LISTS", "C:\\FILES\\LISTS\\", "", 0, 'A'}});
         table.append(listArea.begin(), listArea.end());
         writeFile(f.bbs("Data/Fboards.DAT"), table);
       },
       0, "MISSING DIR FILE !!!\nMISSING DIR FILE !!!\n"},
      {"AreaTableLengthBytesBeyondTheirFields",
       [](Faults& f) {
         std::string table = readText(f.bbs("Data/Fboards.DAT"));
         for (size_t at : {area_record_offset::kTitle, area_record_offset::kDirName,
                           area_record_offset::kFilePath})
           table[at] = '\xFF';  // the first area: Utilities
         writeFile(f.bbs("Data/Fboards.DAT"), table);
       },
       0, "MISSING DIR FILE !!!\n"},
      {"DirFileLengthBytesBeyondTheirFields",
       [](Faults& f) {
         std::string dir = readText(f.bbs("Files/Util/Util.Dir"));
         for (size_t record = 1; record * kDirEntrySize < dir.size(); ++record)
           for (size_t field : {dir_entry_offset::kFileName, dir_entry_offset::kDescription,
                                dir_entry_offset::kUploader, dir_entry_offset::kDateText})
             dir[record * kDirEntrySize + field] = '\xFF';
         writeFile(f.bbs("Files/Util/Util.Dir"), dir);
       },
       0, "", {},
       [](Faults& f) {
         // Each text is taken as far as its field goes: the name's 12 characters, then the
         // description, cut at its room of 78.
         std::string list = readText(f.work("FILES.lst"));
         EXPECT_NE(list.find("CLUBCALC.ZIP*  286,720 03/03/26 Spreadsheet templates for club "
                             "accounts,\r\n"),
                   std::string::npos)
             << list;
       }},
      {"DirFileOfOddLengthUpdated",
       // Cut inside its third entry; the directory update rewrites the sizes of the whole records
       // and leaves the piece at the end as it was.
       [](Faults& f) {
         f.config.line(8) = "Y";
         std::string dir = readText(f.bbs("Files/Util/Util.Dir")).substr(0, 3 * kDirEntrySize + 60);
         writeFile(f.bbs("Files/Util/Util.Dir"), dir);
         writeFile(f.work("Util.Dir.before"), dir);
       },
       0, "Corrupt .DIR File!\n", {"Files/Util/Util.Dir"},
       [](Faults& f) {
         std::string before = readText(f.work("Util.Dir.before"));
         std::string after = readText(f.bbs("Files/Util/Util.Dir"));
         ASSERT_EQ(after.size(), before.size());
         for (size_t at = 0; at < after.size(); ++at)
           if (at >= 3 * kDirEntrySize || !inSizeField(at)) {
             EXPECT_EQ(after[at], before[at]) << at;
           }
         EXPECT_NE(after, before) << "the whole records' sizes are confirmed";
       }},
      {"DirFileOfOddLengthImportedInto",
       // An entry appended after a piece of a record would be out of step with every record
       // boundary: the import leaves such a file alone and the run ends on it.
       [](Faults& f) {
         f.config.line(22) = "Y";
         std::string dir = readText(f.bbs("Files/Util/Util.Dir"));
         writeFile(f.bbs("Files/Util/Util.Dir"), dir.substr(0, 2 * kDirEntrySize + 10));
         writeFile(f.bbs("Files/Util/Files.BBS"), "TREE.COM      Directory tree\r\n");
       },
       100, "I/O Error 100 (Disk read error) reading C:\\FILES\\UTIL\\UTIL.DIR\n",
       {"Files/Util/files.qdx"}},
      {"ConfigurationOfBinaryGarbage",
       [](Faults& f) {
         writeFile(f.work("quendrix.cfg"), noise(3000, 9));
         f.writeConfigOnRun = false;
       },
       0,
       "MAX DSL Out of Range In QUENDRIX.CFG. Please Correct\n", {},
       [](Faults& f) {
         Snapshot work = f.workFiles();
         EXPECT_EQ(work.size(), 1u) << "only the configuration: nothing is created before line 10";
       }},
      {"ConfigurationValuesOfControlBytes",
       // Such values run as any others; the one that names a file no board has ends the run, and
       // its report shows the control bytes as '?', so nothing reaches the sysop's terminal as a
       // command.
       [](Faults& f) {
         f.config.line(3) = std::string("A\x01\x7F\xFF", 4);
         f.config.line(18) = std::string("\x1B[2J\xFF\x07", 6);
         f.config.line(20) = std::string("\x00\x01\x02", 3);
         f.config.line(21) = std::string("\x1B\x0E\x0F\xDB\x00", 5);
       },
       2, "I/O Error 2 (File not found) opening C:\\FILES\\LISTS\\?[2J\xC2\xA0?.DIR\n"},
      {"ConfigurationLinesOf10000Characters",
       [](Faults& f) {
         for (int line = 1; line <= 22; ++line)
           f.config.line(line) += repeated(' ', 20) + repeated('c', 10000);
       },
       0, "", {},
       [](Faults& f) {
         // The comments after the values change nothing: the lists are those of the plain
         // configuration.
         std::string list = readText(f.work("FILES.lst"));
         std::string newList = readText(f.work("NEWFILES.lst"));
         f.config = ConfigFile{};
         f.config.line(1) = "C:\\SYSTEM";
         f.config.line(2) = "100";
         WholeRun plain = f.run();
         ASSERT_EQ(plain.exitCode, 0) << plain.standardError;
         EXPECT_EQ(readText(f.work("FILES.lst")), list);
         EXPECT_EQ(readText(f.work("NEWFILES.lst")), newList);
       }},
      {"HeaderLineOf10000Characters",
       [](Faults& f) {
         writeFile(f.work("header.txt"), repeated('h', 10000) + "\r\nSecond line\r\n");
       },
       0, "", {},
       [](Faults& f) {
         std::string list = readText(f.work("FILES.lst"));
         EXPECT_TRUE(list.starts_with(repeated('h', 255) + "\r\nSecond line\r\n")) << list.substr(0, 300);
       }},
      {"FilesBbsWithNulBytesAndNoLineEnds",
       // The whole file is one line, cut to 255 characters: its name field names a file that is
       // there, and its description keeps its bytes.
       [](Faults& f) {
         f.config.line(22) = "Y";
         f.makeFile(f.bbs("Files/Util/Nulls.Zip"), 1000);
         const char line[] = "NULLS.ZIP     A description\0with NUL bytes\0";
         writeFile(f.bbs("Files/Util/Files.BBS"),
                   std::string(line, sizeof line - 1) + std::string(300, '\0'));
       },
       0, "", {"Files/Util/Util.Dir", "Files/Util/files.qdx"},
       [](Faults& f) {
         std::vector<DirEntry> records = readDirFile(f.bbs("Files/Util/Util.Dir"));
         ASSERT_EQ(records.size(), 8u);
         EXPECT_EQ(records[0].sizeBlocks, 7);
         EXPECT_EQ(records[7].fileName.text(), "NULLS   .ZIP");
         EXPECT_EQ(records[7].description.text(), std::string("A description\0with NUL bytes\0", 29) +
                                                      std::string(78 - 29, '\0'));
         EXPECT_EQ(records[7].sizeBlocks, 7);
         EXPECT_EQ(readText(f.bbs("Files/Util/files.qdx")), "1\r\n");
       }},
      {"FilesBbsNameWithANulByte",
       // At the host's interface a NUL would end the name early and name another file: FOO.
       [](Faults& f) {
         f.config.line(22) = "Y";
         f.makeFile(f.bbs("Files/Util/FOO"), 1000);
         writeFile(f.bbs("Files/Util/Files.BBS"),
                   std::string("FOO\0.ZIP      Not the file FOO\r\n", 32));
       },
       0, "", {"Files/Util/files.qdx"}},
      {"ListAreaDirectoryMissing",
       // No area is named @LISTS, so the list area's directory is that of the table's last
       // record; its .DIR file is in the data directory, its directory is gone.
       [](Faults& f) {
         packIntoTheListArea(f);
         f.config.line(18) = "@LISTS";
         fs::copy_file(f.bbs("Files/Lists/Lists.Dir"), f.bbs("Data/LISTS.DIR"));
         fs::remove_all(f.bbs("Files/Lists"));
       },
       3, "MISSING DIR FILE !!!\nI/O Error 3 (Path not found) creating C:\\FILES\\LISTS\\FILES.zip\n",
       {"Data/LISTS.DIR"},
       [](Faults& f) { EXPECT_TRUE(fs::exists(f.work("FILES.zip"))) << "the archive stays"; }},
      {"ListAreaArchiveReadOnly",
       [](Faults& f) {
         packIntoTheListArea(f);
         makeReadOnly(f.bbs("Files/Lists/files.zip"));
       },
       5, "I/O Error 5 (Access denied) creating C:\\FILES\\LISTS\\FILES.zip\n",
       {"Files/Lists/Lists.Dir"},
       [](Faults& f) { EXPECT_TRUE(fs::exists(f.work("FILES.zip"))) << "the archive stays"; }},
      {"ListAreaDirFileReadOnly",
       [](Faults& f) {
         packIntoTheListArea(f);
         makeReadOnly(f.bbs("Files/Lists/Lists.Dir"));
       },
       // The area pass cannot open it in its read/write mode either.
       5, "MISSING DIR FILE !!!\nI/O Error 5 (Access denied) opening C:\\FILES\\LISTS\\LISTS.DIR\n", {},
       [](Faults& f) { EXPECT_TRUE(fs::exists(f.work("FILES.zip"))) << "the archive stays"; }},
      {"DiskFullWhileWritingTheList",
       [](Faults& f) { fs::create_symlink("/dev/full", f.work("FILES.lst")); }, 101,
       "I/O Error 101 (Disk write error) writing FILES.lst\n"},
      {"DiskFullWhileCopyingTheArchive",
       [](Faults& f) {
         packIntoTheListArea(f);
         fs::remove(f.bbs("Files/Lists/files.zip"));
         fs::create_symlink("/dev/full", f.bbs("Files/Lists/FILES.zip"));
       },
       101, "I/O Error 101 (Disk write error) writing C:\\FILES\\LISTS\\FILES.zip\n",
       {"Files/Lists/Lists.Dir"},
       [](Faults& f) {
         EXPECT_TRUE(fs::is_symlink(f.bbs("Files/Lists/FILES.zip")));
         EXPECT_GT(fs::file_size(f.work("FILES.zip")), 0u) << "the archive stays, whole";
       }},
  };
  return table;
}

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class DamagedInput : public Faults, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedInput, ToldAndNothingElseChanged) {
  const Damage& damage = GetParam();
  damage.apply(*this);
  Snapshot before = boardFiles();

  WholeRun result = run();
  EXPECT_EQ(result.exitCode, damage.exitCode) << result.standardError;
  EXPECT_EQ(result.standardError, damage.standardError);
  Snapshot after = boardFiles();
  EXPECT_EQ(changedFiles(before, after, damage.mayChange), std::vector<std::string>());
  if (damage.verify) damage.verify(*this);
}

INSTANTIATE_TEST_SUITE_P(Faults, DamagedInput, ::testing::ValuesIn(damages()),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace qx::testing
