// Whole runs on damaged boards and on disks that fail: what the sysop is told (the exit code and
// the line on standard error), and that no board file changes but those the run writes, and those
// only in the records it rewrites.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "board/board_writer.h"
#include "host/area_record.h"
#include "host/dir_entry.h"
#include "host/dir_name.h"
#include "host/system_record.h"
#include "support/board_fixture.h"
#include "support/needed_tool.h"
#include "support/other_user.h"
#include "support/stopped_process.h"
#include "support/temp_dir.h"
#include "support/tmux_pane.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;
using board::readText;
using board::writeFile;

/// Every file below a directory, by relative path: its bytes, or where it links to.
using Snapshot = std::map<std::string, std::string>;

Snapshot snapshotOf(const fs::path& root) {
  Snapshot files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // Lexically: a link must be named for where it stands, not for what it points to.
    std::string name = entry.path().lexically_relative(root).string();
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

/// The two bytes of the size field of record `record` of a .DIR file as they are on the disk now.
std::string sizeFieldOf(const std::string& dirPath, size_t record) {
  std::ifstream dir(dirPath, std::ios::binary);
  dir.seekg(static_cast<std::streamoff>(record * kDirEntrySize + dir_entry_offset::kSizeBlocks));
  std::string field(2, '\0');
  dir.read(field.data(), 2);
  return field;
}

/// The first byte at which two .DIR files differ outside the size fields, as "record R, byte B",
/// or "" where they agree; a file that got longer or shorter differs where the shorter ends.
std::string changeBesideSizes(const std::string& before, const std::string& after) {
  size_t common = std::min(before.size(), after.size());
  for (size_t at = 0; at < common; ++at) {
    if (!inSizeField(at) && after[at] != before[at])
      return "record " + std::to_string(at / kDirEntrySize) + ", byte " +
             std::to_string(at % kDirEntrySize);
  }
  if (before.size() != after.size())
    return "length " + std::to_string(before.size()) + " became " + std::to_string(after.size());
  return "";
}

class Faults : public BoardFixture {
 public:
  Faults() { layOutStandardBoard(); }

  Snapshot boardFiles() const { return snapshotOf(root_.path() / "bbs"); }
  Snapshot workFiles() const { return snapshotOf(root_.path() / "work"); }

  /// Whether this machine lets a test mount a tmpfs of its own in a private mount namespace
  /// (root, with unshare): the one honest way to make a disk full here.
  bool canMountTmpfs() {
    std::string dir = root_.file("probe/mount");
    fs::create_directories(dir);
    std::string command = "unshare -m sh -c " +
                          shellQuote("mount -t tmpfs -o size=64k tmpfs " + shellQuote(dir)) +
                          " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }

  std::string rootPath(const std::string& relative) const { return root_.file(relative); }
  /// A directory of the test's own, made now.
  std::string rootDir(const std::string& relative) const {
    fs::create_directories(root_.path() / relative);
    return (root_.path() / relative).string();
  }

  /// The Util area's .DIR file with `count` entries whose files are not on the disk, but for the
  /// first, which is there and empty (so its size is written back as 0 too): a directory that
  /// holds none of its area's files would count as not reached.
  void writeEntriesWithoutFiles(int count) {
    writeDir("Files/Util/Util.Dir", entriesWithoutFiles(count));
    makeFile(bbs("Files/Util/gone0.zip"), 0);
  }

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

/// A run that could not put the archive into the list area leaves it in the work directory.
void theArchiveStaysInWork(Faults& f) {
  EXPECT_TRUE(fs::exists(f.work("FILES.zip"))) << "the archive stays";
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
         std::string records = noise(4 * kAreaRecordSize, 5);
         for (size_t record = 0; record < 4; ++record) {
           size_t at = record * kAreaRecordSize;
           records[at + area_record_offset::kArFlag] = record % 2 == 0 ? 'A' : 'Z';
           records[at + area_record_offset::kDsl] = 0;
           records[at + area_record_offset::kPassword] = 0;
         }
         std::vector<uint8_t> listArea =
             board::areaTableBytes({{"File Lists", "LISTS", "C:\\FILES\\LISTS\\", "", 0, 'A'}});
         records.append(listArea.begin(), listArea.end());
         writeFile(f.bbs("Data/Fboards.DAT"), records);
       },
       0, "MISSING DIR FILE !!!\nMISSING DIR FILE !!!\n"},
      {"AreaTableLengthBytesBeyondTheirFields",
       [](Faults& f) {
         std::string bytes = readText(f.bbs("Data/Fboards.DAT"));
         for (size_t at : {area_record_offset::kTitle, area_record_offset::kDirName,
                           area_record_offset::kFilePath})
           bytes[at] = '\xFF';  // the first area: Utilities
         writeFile(f.bbs("Data/Fboards.DAT"), bytes);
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
         EXPECT_EQ(changeBesideSizes(before, after), "");
         EXPECT_NE(after, before) << "the whole records' sizes are confirmed";
       }},
      {"DirFileOfOddLengthImportedInto",
       // An entry appended after a piece of a record would be out of step with every record
       // boundary: the import leaves such a file alone, and the area is listed as it stands.
       [](Faults& f) {
         f.config.line(22) = "Y";
         std::string dir = readText(f.bbs("Files/Util/Util.Dir"));
         writeFile(f.bbs("Files/Util/Util.Dir"), dir.substr(0, 2 * kDirEntrySize + 10));
         writeFile(f.bbs("Files/Util/Files.BBS"), "TREE.COM      Directory tree\r\n");
       },
       65,
       "FILES.BBS Import Skipped: area 1, General Utilities: .DIR file ends inside a record\n"
       "Corrupt .DIR File!\n",
       {"Files/Util/files.qdx"}},
      {"ConfigurationOfBinaryGarbage",
       [](Faults& f) {
         writeFile(f.work("quendrix.cfg"), noise(3000, 9));
         f.writeConfigOnRun = false;
       },
       78,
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
         EXPECT_TRUE(list.starts_with(repeated('h', 255) + "\r\nSecond line\r\n"))
             << list.substr(0, 300);
       }},
      {"FilesBbsWithNulBytesInOneLongLine",
       // The whole file is one line, cut to 255 characters: its name field names a file that is
       // there, and its description keeps its bytes.
       [](Faults& f) {
         f.config.line(22) = "Y";
         f.makeFile(f.bbs("Files/Util/Nulls.Zip"), 1000);
         const char line[] = "NULLS.ZIP     A description\0with NUL bytes\0";
         writeFile(f.bbs("Files/Util/Files.BBS"),
                   std::string(line, sizeof line - 1) + std::string(300, '\0') + "\r\n");
       },
       0, "", {"Files/Util/Util.Dir", "Files/Util/files.qdx"},
       [](Faults& f) {
         std::vector<DirEntry> records = readDirFile(f.bbs("Files/Util/Util.Dir"));
         ASSERT_EQ(records.size(), 8u);
         EXPECT_EQ(records[0].sizeBlocks, 7);
         EXPECT_EQ(records[7].fileName.text(), "NULLS   .ZIP");
         EXPECT_EQ(records[7].description.text(),
                   std::string("A description\0with NUL bytes\0", 29) + std::string(78 - 29, '\0'));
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
       3,
       "MISSING DIR FILE !!!\n"
       "I/O Error 3 (Path not found) creating C:\\FILES\\LISTS\\FILES.zip\n",
       {"Data/LISTS.DIR"},
       theArchiveStaysInWork},
      {"ListAreaArchiveReadOnly",
       [](Faults& f) {
         packIntoTheListArea(f);
         makeReadOnly(f.bbs("Files/Lists/files.zip"));
       },
       5, "I/O Error 5 (Access denied) creating C:\\FILES\\LISTS\\FILES.zip\n",
       {"Files/Lists/Lists.Dir"},
       theArchiveStaysInWork},
      {"ListAreaDirFileReadOnly",
       [](Faults& f) {
         packIntoTheListArea(f);
         makeReadOnly(f.bbs("Files/Lists/Lists.Dir"));
       },
       // The area pass cannot open it in its read/write mode either.
       5,
       "MISSING DIR FILE !!!\n"
       "I/O Error 5 (Access denied) opening C:\\FILES\\LISTS\\LISTS.DIR\n",
       {},
       theArchiveStaysInWork},
      {"LinkPlantedAtTheWorkName",
       [](Faults& f) {
         packIntoTheListArea(f);
         // Whoever can write the list area may plant a link where the work file goes: it is
         // replaced by the work file, never written through. (A full disk during the copy is
         // DiskFullDuringTheCopy.)
         fs::create_symlink("/dev/full", f.bbs("Files/Lists/FILES.$$$"));
       },
       0, "",
       {"Files/Lists/Lists.Dir", "Files/Lists/FILES.$$$", "Files/Lists/files.zip",
        "Files/Lists/newfiles.zip"},
       [](Faults& f) {
         EXPECT_FALSE(fs::exists(fs::symlink_status(f.bbs("Files/Lists/FILES.$$$"))))
             << "the work file took the archive's name";
         EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(f.bbs("Files/Lists/files.zip"))));
         EXPECT_FALSE(fs::exists(f.work("FILES.zip"))) << "the archive was moved";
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
  EXPECT_EQ(withoutNamingLines(result.standardError), damage.standardError);
  Snapshot after = boardFiles();
  EXPECT_EQ(changedFiles(before, after, damage.mayChange), std::vector<std::string>());
  if (damage.verify) damage.verify(*this);
}

INSTANTIATE_TEST_SUITE_P(Faults, DamagedInput, ::testing::ValuesIn(damages()),
                         [](const ::testing::TestParamInfo<Damage>& test) {
                           return std::string(test.param.name);
                         });

// --- Disks that fill up ------------------------------------------------------------------

/// Runs the program with the directory `area` (below the board's drive) on a tmpfs of its own in
/// a private mount namespace, filled to its last page before the run starts, but for `room`
/// bytes. What the directory holds afterwards is copied to `after` (below the test's root), since
/// the mount goes when the namespace ends.
WholeRun runWithAreaOnFullDisk(Faults& f, const std::string& area, const std::string& after,
                               uint64_t room = 0) {
  std::string stage = shellQuote(f.rootDir("stage"));
  std::string kept = shellQuote(f.rootDir(after));
  std::string dir = "\"$BBS\"/" + area;
  std::string inside = "set -e; cp -a " + dir + "/. " + stage +
                       "; mount -t tmpfs -o size=1m tmpfs " + dir +
                       "; cp -a " + stage + "/. " + dir +
                       "; dd if=/dev/zero of=" + dir + "/.filler bs=4096 >/dev/null 2>&1 || true" +
                       "; truncate -s -" + std::to_string(room) + " " + dir + "/.filler" +
                       "; set +e; " + f.programCommand() + " </dev/null >\"$OUT\" 2>\"$ERR\"" +
                       "; code=$?; rm -f " + dir + "/.filler; cp -a " + dir + "/. " + kept +
                       "; exit $code";
  return f.runScript("unshare -m sh -c " + shellQuote(inside));
}

// --- Shares and disks as they are mounted tonight -----------------------------------------

/// Runs the program with a tmpfs of its own mounted on the directory `area` (below the board's
/// drive) in a private mount namespace, after the shell commands `prepare` ($DIR names the
/// directory). The mount goes when the run ends.
WholeRun runWithTmpfsOn(Faults& f, const std::string& area, const std::string& prepare = ":") {
  std::string inside = "set -e; DIR=\"$BBS\"/" + area + "; mount -t tmpfs -o size=1m tmpfs \"$DIR\"; " +
                       prepare + "; set +e; " + f.programCommand() +
                       " </dev/null >\"$OUT\" 2>\"$ERR\"";
  return f.runScript("unshare -m sh -c " + shellQuote(inside));
}

// The share of the games area is not mounted tonight: its directory is an empty mount point.
// With the directory update on, the area is listed as one not reached: its entries as missing
// files, no size in its .DIR file becomes 0, and the directory is named once.
TEST_F(Faults, AnEmptyMountPointIsAnAreaNotReached) {
  QX_NEEDS_TOOL(canMountTmpfs(), "a tmpfs in a private mount namespace (unshare -m, as root)");
  config.line(6) = "Y";
  config.line(8) = "Y";
  config.line(9) = "S";
  const std::string games = readText(bbs("Data/games.dir"));

  WholeRun result = runWithTmpfsOn(*this, "Files/Games");
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "Cannot Reach C:\\FILES\\GAMES\\\n");
  EXPECT_TRUE(readText(bbs("Data/games.dir")) == games) << "sizes of an empty mount point zeroed";
  std::string list = readText(work("FILES.lst"));
  EXPECT_NE(list.find("CHESS   .ZIP*  OFFLINE Chess"), std::string::npos) << list;
  // The areas whose directories hold their files are confirmed and written back as ever.
  EXPECT_EQ(readDirFile(bbs("Files/Util/Util.Dir"))[1].sizeBlocks, (2240 * 128 + 4000) / 128);
}

/// One area's import trouble, as an uploaded file or tonight's disk brings it about.
struct ImportTrouble {
  const char* name;
  std::function<void(Faults&)> apply;
  /// Commands that put the area's directory on its own disk first (runWithTmpfsOn), or none.
  std::string mountedArea;
  std::string prepare;
  std::string standardError;
};

// Trouble with one area's own files ends no run: that area's import is skipped with an alarm
// naming the area and the reason, the area is listed as it stands, every later area is listed,
// the trailer is written, and the run ends with 65 so that a schedule sees it.
TEST_F(Faults, ImportTroubleStaysInItsArea) {
  const ImportTrouble troubles[] = {
      {"an uploaded files.qdx that is no count",
       [](Faults& f) {
         writeFile(f.bbs("Files/Util/Files.BBS"), "TREE.COM      Directory tree\r\n");
         writeFile(f.bbs("Files/Util/FILES.QDX"), "Thanks for the files, sysop!\r\n");
       },
       "", "",
       "FILES.BBS Import Skipped: area 1, General Utilities: files.qdx holds no line count\n"},
      {"a .DIR file ending inside a record",
       [](Faults& f) {
         std::string dir = readText(f.bbs("Files/Util/Util.Dir"));
         writeFile(f.bbs("Files/Util/Util.Dir"), dir.substr(0, 2 * kDirEntrySize + 10));
         writeFile(f.bbs("Files/Util/Files.BBS"), "TREE.COM      Directory tree\r\n");
       },
       "", "",
       "FILES.BBS Import Skipped: area 1, General Utilities: .DIR file ends inside a record\n"
       "Corrupt .DIR File!\n"},
      {"a read-only CD-ROM that ships a FILES.BBS",
       [](Faults& f) {
         f.makeFile(f.bbs("Files/Comms/newterm.zip"), 3000);
         writeFile(f.bbs("Files/Comms/FILES.BBS"), "NEWTERM.ZIP   On the disc\r\n");
         fs::remove_all(f.rootPath("cdrom"));
         fs::copy(f.bbs("Files/Comms"), f.rootDir("cdrom"));
       },
       "Files/Comms", "cp -a " + shellQuote(rootPath("cdrom")) + "/. \"$DIR\"; mount -o remount,ro \"$DIR\"",
       "FILES.BBS Import Skipped: area 3, Communications: I/O Error 5 (Access denied) creating "
       "C:\\FILES\\COMMS\\files.qd$\n"},
  };
  config.line(22) = "Y";
  for (const ImportTrouble& trouble : troubles) {
    SCOPED_TRACE(trouble.name);
    layOutStandardBoard();
    fs::remove(bbs("Files/Util/Files.BBS"));
    fs::remove(bbs("Files/Util/FILES.QDX"));
    fs::remove(bbs("Files/Util/files.qdx"));
    trouble.apply(*this);
    const std::string utilDir = readText(bbs("Files/Util/Util.Dir"));
    WholeRun result;
    if (trouble.mountedArea.empty()) {
      result = run();
    } else {
      QX_NEEDS_TOOL(canMountTmpfs(), "a tmpfs in a private mount namespace (unshare -m, as root)");
      result = runWithTmpfsOn(*this, trouble.mountedArea, trouble.prepare);
    }
    EXPECT_EQ(result.exitCode, 65) << result.standardError;
    EXPECT_EQ(withoutNamingLines(result.standardError), trouble.standardError);
    EXPECT_EQ(readText(bbs("Files/Util/Util.Dir")), utilDir);
    std::string list = readText(work("FILES.lst"));
    for (const char* later : {"Communications", "File Lists of This Board", "FILES   .ZIP",
                              "Total Files = "})
      EXPECT_NE(list.find(later), std::string::npos) << later;
  }
}

// The disk fills up while the complete list is written (a file size limit of 1000 bytes stands in
// for it): the run ends on the report, and no board file is touched. So it does whether the shell
// that starts it ignores SIGXFSZ or leaves it as the host does, which would end the run at the
// write; and last night's list, longer, leaves nothing of itself behind what was written.
TEST_F(Faults, DiskFullWhileWritingTheList) {
  QX_NEEDS_PROGRAM("prlimit");
  for (const char* shell : {"trap '' XFSZ; ", ""}) {
    SCOPED_TRACE(shell);
    writeFile(work("FILES.lst"), std::string(5000, '#'));
    Snapshot board = boardFiles();
    WholeRun result = runScript(shell + programCommand("prlimit --fsize=1000") +
                                " </dev/null >\"$OUT\" 2>\"$ERR\"");
    EXPECT_EQ(result.exitCode, 101);
    EXPECT_EQ(result.standardError, "I/O Error 101 (Disk write error) writing FILES.lst\n");
    EXPECT_EQ(readText(work("FILES.lst")).find('#'), std::string::npos);
    EXPECT_EQ(changedFiles(board, boardFiles(), {}), std::vector<std::string>());
  }
}

// The update rewrites record after record in place, which needs no new room on the disk; a file
// size limit stands in for the device that refuses a write: every write reaching past 4000 bytes
// fails (EFBIG, with SIGXFSZ ignored). Record 27, at byte 3969, is the first the update cannot
// write whole. The run ends on it, and nothing of the file is lost: the records before it carry
// their confirmed sizes, it and every record after it are as they were.
TEST_F(Faults, WriteRefusedDuringTheDirectoryUpdate) {
  QX_NEEDS_PROGRAM("prlimit");
  config.line(8) = "Y";
  writeEntriesWithoutFiles(40);
  std::string before = readText(bbs("Files/Util/Util.Dir"));
  Snapshot board = boardFiles();

  WholeRun result = runScript("trap '' XFSZ; " + programCommand("prlimit --fsize=4000") +
                              " </dev/null >\"$OUT\" 2>\"$ERR\"");
  EXPECT_EQ(result.exitCode, 101);
  EXPECT_EQ(result.standardError,
            "I/O Error 101 (Disk write error) writing C:\\FILES\\UTIL\\UTIL.DIR\n");
  std::string after = readText(bbs("Files/Util/Util.Dir"));
  EXPECT_EQ(changeBesideSizes(before, after), "");
  EXPECT_TRUE(after.compare(27 * kDirEntrySize, std::string::npos, before, 27 * kDirEntrySize) == 0)
      << "the records from the one refused on";
  std::vector<DirEntry> records = readDirFile(bbs("Files/Util/Util.Dir"));
  for (size_t record = 1; record < 27; ++record) EXPECT_EQ(records[record].sizeBlocks, 0) << record;
  EXPECT_EQ(changedFiles(board, boardFiles(), {"Files/Util/Util.Dir"}), std::vector<std::string>());
}

// The import appends entries to a .DIR file on a disk that fills up on the way. The run ends on
// the write that could not be completed, and the file keeps whole records only: every entry it
// had, and whole new ones, but never the front of a record that the next import would find out
// of step with every record boundary.
TEST_F(Faults, DiskFullDuringTheImport) {
  QX_NEEDS_TOOL(canMountTmpfs(), "a tmpfs in a private mount namespace (unshare -m, as root)");
  config.line(22) = "Y";
  std::vector<std::string> lines;
  for (int i = 0; i < 30; ++i) {
    std::string name = "new" + std::to_string(i) + ".zip";
    makeFile(bbs("Files/Util/" + name), 300);
    lines.push_back(name + std::string(14 - name.size(), ' ') + "New file number " +
                    std::to_string(i));
  }
  writeFile(bbs("Files/Util/Files.BBS"), board::crlfLines(lines));
  // A work file of an earlier run, so that the import's first write is an entry.
  writeFile(bbs("Files/Util/files.qdx"), "0\r\n");
  fs::last_write_time(bbs("Files/Util/files.qdx"),
                      fs::last_write_time(bbs("Files/Util/Files.BBS")) - std::chrono::hours(24));
  std::string before = readText(bbs("Files/Util/Util.Dir"));

  WholeRun result = runWithAreaOnFullDisk(*this, "Files/Util", "after");
  EXPECT_EQ(result.exitCode, 101) << result.standardError;
  EXPECT_EQ(result.standardError,
            "I/O Error 101 (Disk write error) writing C:\\FILES\\UTIL\\UTIL.DIR\n");
  std::string after = readText(rootPath("after/Util.Dir"));
  EXPECT_GT(after.size(), before.size()) << "the disk filled up after some entries";
  EXPECT_EQ(after.size() % kDirEntrySize, 0u) << "a piece of a record was left at the end";
  EXPECT_TRUE(after.compare(kDirEntrySize, before.size() - kDirEntrySize, before, kDirEntrySize) ==
              0)
      << "the entries that were there changed";
}

// The archive's copy into the list area meets a full disk. The run ends on it; the archive stays
// in the working directory, and the list area keeps yesterday's archive: what callers download
// is never a piece of one.
TEST_F(Faults, DiskFullDuringTheCopy) {
  QX_NEEDS_TOOL(canMountTmpfs(), "a tmpfs in a private mount namespace (unshare -m, as root)");
  config.line(15) = "ZIP";
  config.line(11) = "N";
  // A list that packs into more than yesterday's archive and the room left on the disk.
  std::vector<board::EntrySpec> entries;
  for (int i = 0; i < 2000; ++i)
    entries.push_back(entryDated("f" + std::to_string(i) + ".zip", static_cast<uint16_t>(i + 1), 3,
                                 "Description " + std::to_string(i * 7919 % 100003) + " " +
                                     std::to_string(i * 104729 % 1000003)));
  writeDir("Files/Util/Util.Dir", entries);
  std::string yesterday = readText(bbs("Files/Lists/files.zip"));

  WholeRun result = runWithAreaOnFullDisk(*this, "Files/Lists", "after");
  EXPECT_EQ(result.exitCode, 101) << result.standardError;
  EXPECT_EQ(result.standardError,
            "I/O Error 101 (Disk write error) writing C:\\FILES\\LISTS\\FILES.zip\n");
  EXPECT_TRUE(fs::exists(work("FILES.zip"))) << "the archive stays";
  ASSERT_TRUE(fs::exists(rootPath("after/files.zip")));
  std::string offered = readText(rootPath("after/files.zip"));
  EXPECT_TRUE(offered == yesterday) << "the list area offers " << offered.size()
                                    << " bytes of the new archive in place of yesterday's";
}

/// A list of 2000 entries, which packs into an archive of some tens of KiB.
void listTwoThousandEntries(Faults& f) {
  std::vector<board::EntrySpec> entries;
  for (int i = 0; i < 2000; ++i)
    entries.push_back(entryDated("f" + std::to_string(i) + ".zip", static_cast<uint16_t>(i + 1), 3,
                                 "Description " + std::to_string(i * 7919 % 100003) + " " +
                                     std::to_string(i * 104729 % 1000003)));
  f.writeDir("Files/Util/Util.Dir", entries);
}

// The archive has a second link, so it is written over in place, on a disk with room for the
// whole copy beside it but not for the archive twice. The run ends on the full disk before a byte
// of the old archive is touched: both links keep yesterday's archive whole, its entry stays, and
// no work file is left. A directory planted at the work name does not push the run into writing
// over the archive either: the run names it and changes nothing.
TEST_F(Faults, AFullDiskNeverCostsTheArchiveItReplaces) {
  QX_NEEDS_TOOL(canMountTmpfs(), "a tmpfs in a private mount namespace (unshare -m, as root)");
  QX_NEEDS_PROGRAM("zip");
  packIntoTheListArea(*this);
  config.line(11) = "N";
  listTwoThousandEntries(*this);
  const Snapshot yesterday = boardFiles();
  WholeRun measured = run();
  ASSERT_EQ(measured.exitCode, 0) << measured.standardError;
  const uint64_t tonight = fs::file_size(bbs("Files/Lists/files.zip"));
  ASSERT_GT(tonight, 5u * 4096) << "an archive of a few pages at least";

  struct Case {
    const char* name;
    uint64_t room;
    const char* report;
  } const cases[] = {
      {"SecondLink", tonight + 3 * 4096,
       "I/O Error 101 (Disk write error) writing C:\\FILES\\LISTS\\FILES.zip\n"},
      {"DirectoryAtTheWorkName", 0,
       "I/O Error 5 (Access denied) creating C:\\FILES\\LISTS\\FILES.$$$\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(rootPath("after"));
    fs::remove_all(rootPath("stage"));
    fs::remove_all(bbs("Files/Lists"));
    for (const auto& [name, bytes] : yesterday)
      if (name.starts_with("Files/Lists/")) writeFile(bbs(name), bytes);
    if (c.room > 0) {
      fs::create_directories(bbs("Files/Lists/Mirror"));
      fs::create_hard_link(bbs("Files/Lists/files.zip"), bbs("Files/Lists/Mirror/files.zip"));
    } else {
      fs::create_directories(bbs("Files/Lists/FILES.$$$"));
    }
    WholeRun result = runWithAreaOnFullDisk(*this, "Files/Lists", "after", c.room);
    EXPECT_EQ(result.standardError, c.report);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(readText(rootPath("after/files.zip")), yesterday.at("Files/Lists/files.zip"));
    EXPECT_EQ(readText(rootPath("after/Lists.Dir")), yesterday.at("Files/Lists/Lists.Dir"));
    if (c.room > 0) {
      EXPECT_EQ(readText(rootPath("after/Mirror/files.zip")), yesterday.at("Files/Lists/files.zip"));
      EXPECT_FALSE(fs::exists(rootPath("after/FILES.$$$"))) << "the work file stays";
    }
  }
}

// --- The list archive replaced -------------------------------------------------------------

/// "owner:group mode" of a file, as the host has them.
std::string ownerAndMode(const std::string& hostPath) {
  return shellOutput("stat -c '%u:%g %a' " + shellQuote(hostPath));
}

// Yesterday's archives belong to the board's user, mode 0644, and the new-files archive has a
// second link in a mirror directory; the run works under umask 077. Tonight's archives keep that
// owner and mode, and the mirror's link shows tonight's archive too.
TEST_F(Faults, ReplacedArchivesKeepTheirOwnerModeAndLinks) {
  packIntoTheListArea(*this);
  const std::string complete = bbs("Files/Lists/files.zip");
  const std::string newer = bbs("Files/Lists/newfiles.zip");
  ASSERT_EQ(std::system(("chown 1234:1234 " + shellQuote(complete) + " && chmod 644 " +
                         shellQuote(complete) + " " + shellQuote(newer))
                            .c_str()),
            0);
  const std::string mirror = rootDir("mirror") + "/newfiles.zip";
  fs::create_hard_link(newer, mirror);

  WholeRun result =
      runScript("umask 077; " + programCommand() + " </dev/null >\"$OUT\" 2>\"$ERR\"");
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(ownerAndMode(complete), "1234:1234 644\n");
  EXPECT_EQ(ownerAndMode(newer), "0:0 644\n");
  EXPECT_TRUE(fs::equivalent(newer, mirror)) << "the mirror's link was cut off";
  EXPECT_EQ(shellOutput("unzip -p " + shellQuote(mirror)), readText(work("NEWFILES.lst")));
  EXPECT_EQ(entriesNamed(bbs("Files/Lists"), "FILES.$$$"), std::vector<fs::path>());
  EXPECT_EQ(entriesNamed(bbs("Files/Lists"), "NEWFILES.$$$"), std::vector<fs::path>());
}

// The board's user runs the program; the list directory is not writable to it, though yesterday's
// archives are. No work file can be made beside them, so they are written over in place. When one
// of them is not there to be written over, the run ends on it before the entries are refreshed.
TEST_F(Faults, ArchivesInAListDirectoryThatIsNotWritable) {
  QX_NEEDS_TOOL(canRunAsOtherUser(), "setpriv, run as root (to run as another user)");
  packIntoTheListArea(*this);
  const std::string lists = bbs("Files/Lists");
  const std::string newer = bbs("Files/Lists/newfiles.zip");
  const std::string yesterday = readText(newer);
  fs::rename(newer, rootPath("kept.zip"));
  config.write(work("quendrix.cfg"));
  ASSERT_EQ(std::system(("chown -R " + std::string(kOtherUser) + " " +
                         shellQuote(root_.path().string()) + " && chmod 555 " + shellQuote(lists))
                            .c_str()),
            0);
  ProgramCopy program;
  const std::string runAsBoardUser =
      std::string(kAsOtherUser) + " " + programCommand("", program.path());
  const std::string dirBefore = readText(bbs("Files/Lists/Lists.Dir"));
  const std::string completeBefore = readText(bbs("Files/Lists/files.zip"));

  WholeRun result = runScript(runAsBoardUser + " </dev/null >\"$OUT\" 2>\"$ERR\"");
  EXPECT_EQ(result.exitCode, 5);
  EXPECT_EQ(result.standardError,
            "I/O Error 5 (Access denied) creating C:\\FILES\\LISTS\\NEWFILES.zip\n");
  EXPECT_EQ(readText(bbs("Files/Lists/Lists.Dir")), dirBefore) << "refreshed before the failure";
  EXPECT_EQ(readText(bbs("Files/Lists/files.zip")), completeBefore);

  ASSERT_EQ(std::system(("chmod 755 " + shellQuote(lists) + " && mv " +
                         shellQuote(rootPath("kept.zip")) + " " + shellQuote(newer) +
                         " && chmod 555 " + shellQuote(lists))
                            .c_str()),
            0);
  result = runScript(runAsBoardUser + " </dev/null >\"$OUT\" 2>\"$ERR\"");
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_NE(readText(newer), yesterday);
  EXPECT_EQ(shellOutput("unzip -p " + shellQuote(newer)), readText(work("NEWFILES.lst")));
  EXPECT_EQ(shellOutput("unzip -p " + shellQuote(bbs("Files/Lists/files.zip"))),
            readText(work("FILES.lst")));
  EXPECT_EQ(readDirFile(bbs("Files/Lists/Lists.Dir"))[1].dayNumber, kRunDay);
  EXPECT_FALSE(fs::exists(work("FILES.zip"))) << "the archive was moved";
  fs::permissions(lists, fs::perms::owner_all);
}

// --- Other processes at work --------------------------------------------------------------

/// The record of an entry that another node appends.
std::string appendedRecord(int number) {
  DirEntry entry = board::makeEntry(
      entryDated("add" + std::to_string(number) + ".zip", 5, 0,
                 "Appended by another node while the area was listed, entry " +
                     std::to_string(number) + " of the day"));
  uint8_t bytes[kDirEntrySize];
  encodeDirEntry(entry, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), kDirEntrySize);
}

// Another node appends entries, each with one write, while the area is listed and its sizes are
// written back. The run ends normally; every record, old or appended, is whole and as written
// but for the sizes the update confirms; every old entry is listed.
TEST_F(Faults, DirFileGrowsWhileListed) {
  config.line(8) = "Y";
  constexpr int kEntries = 20000;
  writeEntriesWithoutFiles(kEntries);
  const std::string dirPath = bbs("Files/Util/Util.Dir");
  std::string before = readText(dirPath);

  const std::string firstBefore = sizeFieldOf(dirPath, 1);
  const std::string lastBefore = sizeFieldOf(dirPath, kEntries);
  std::atomic<bool> runOver{false};
  std::atomic<int> appended{0};
  std::atomic<bool> heldInTheUpdate{false};
  std::thread node([&] {
    // The node starts once the run's first size is on the disk, the run held still while its
    // first records go in: they surely land while the area is being worked through.
    while (!runOver && sizeFieldOf(dirPath, 1) == firstBefore) std::this_thread::yield();
    std::ofstream dir(dirPath, std::ios::binary | std::ios::app);
    {
      StoppedProcess held(pidOfProgramIn(work("")));
      heldInTheUpdate = held.stopped() && sizeFieldOf(dirPath, kEntries) == lastBefore;
      for (; appended < 100; ++appended) dir << appendedRecord(appended) << std::flush;
    }
    for (; appended < 5000 && !runOver; ++appended) {
      dir << appendedRecord(appended) << std::flush;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  WholeRun result = run();
  runOver = true;
  node.join();

  EXPECT_TRUE(heldInTheUpdate) << "the node came after the update";
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  std::string written = before;
  for (int i = 0; i < appended; ++i) written += appendedRecord(i);
  EXPECT_EQ(changeBesideSizes(written, readText(dirPath)), "");
  std::string list = readText(work("FILES.lst"));
  for (int i : {0, kEntries / 2, kEntries - 1})
    EXPECT_NE(list.find(toDirName("gone" + std::to_string(i) + ".zip")), std::string::npos)
        << i;
}

// The first import of an area, into a work file made in the same two seconds as Files.BBS, is
// stopped (SIGTERM) the moment its first entry is seen in the .DIR file. The next run completes
// it: every file named has one entry, and files.qdx ends with the line count and the stamp of
// Files.BBS.
TEST_F(Faults, InterruptedFirstImportIsCompletedByTheNextRun) {
  using namespace std::chrono;
  config.line(22) = "Y";
  config.write(work("quendrix.cfg"));
  constexpr int kLines = 2000;
  std::vector<std::string> lines;
  for (int i = 0; i < kLines; ++i) {
    std::string name = "up" + std::to_string(i) + ".zip";
    makeFile(bbs("Files/Util/" + name), 300);
    lines.push_back(name + std::string(14 - name.size(), ' ') + "Upload " + std::to_string(i));
  }
  const std::string bbsPath = bbs("Files/Util/Files.BBS");
  const std::string dirPath = bbs("Files/Util/Util.Dir");
  const std::string workPath = bbs("Files/Util/files.qdx");
  const std::string dirBefore = readText(dirPath);
  writeFile(bbsPath, board::crlfLines(lines));

  // Files.BBS is stamped with the start of a two-second step of the host's clock and the run
  // starts at once, so that the work file it makes falls in the same step. A machine too busy to
  // get there within the step, or to stop the run before the import ends, tries again.
  bool interrupted = false;
  for (int attempt = 0; attempt < 5 && !interrupted; ++attempt) {
    writeFile(dirPath, dirBefore);
    fs::remove(workPath);
    while (system_clock::now().time_since_epoch() % 2s > 200ms) std::this_thread::sleep_for(5ms);
    const auto step = floor<seconds>(system_clock::now());
    fs::last_write_time(bbsPath, file_clock::from_sys(step));
    const std::string pidPath = rootPath("pid" + std::to_string(attempt));
    WholeRun stopped;
    std::atomic<bool> over{false};
    std::thread runner([&] {
      stopped = runScript(writingItsPid(programCommand(), pidPath) + " </dev/null >\"$OUT\" 2>\"$ERR\"");
      over = true;
    });
    const int pid = pidFrom(pidPath);
    while (pid > 0 && !over && fs::file_size(dirPath) == dirBefore.size()) std::this_thread::yield();
    const auto seen = system_clock::now();
    std::system(("kill -TERM " + std::to_string(pid)).c_str());
    runner.join();
    ASSERT_GT(pid, 0);
    interrupted = stopped.exitCode == 128 + 15 && seen - step < 2s &&
                  fs::file_size(dirPath) < dirBefore.size() + kLines * kDirEntrySize;
  }
  ASSERT_TRUE(interrupted) << "the first import was never stopped inside its two seconds";

  WholeRun result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  std::map<std::string, int> entries;
  for (const DirEntry& entry : readDirFile(dirPath)) ++entries[std::string(entry.fileName.text())];
  int notOnce = 0;
  for (int i = 0; i < kLines; ++i) notOnce += entries[toDirName("up" + std::to_string(i) + ".zip")] != 1;
  EXPECT_EQ(notOnce, 0) << "files of Files.BBS without exactly one entry";
  EXPECT_EQ(readText(workPath), std::to_string(kLines) + "\r\n");
  EXPECT_EQ(fs::last_write_time(workPath), fs::last_write_time(bbsPath));
}

/// The faults whose runs are watched on a real terminal.
class FaultsInTmux : public Faults {
 protected:
  void SetUp() override { QX_NEEDS_PROGRAM("tmux"); }

  /// An 80 x 25 pane in which a shell runs `program` in the work directory, then prints its exit
  /// status in the shell's own colours.
  std::unique_ptr<TmuxPane> startTerminal(const std::string& program) {
    std::string script = "trap : INT; cd " + shellQuote(work("")) + " && TERM=xterm " + program +
                         "; echo \"status $?\"; exec sleep 60";
    return std::make_unique<TmuxPane>(paneDir_.path(), script, 80, 25);
  }

 private:
  TempDir paneDir_;
};

// A node writes a record in two steps, and the run reads the file between them: the record is cut
// short, and the run shows its alarm for three seconds on the panel. Meanwhile the node completes
// the record and appends two more. The run must not go on out of step with the records, reading
// pieces of two as one and writing its size back over the node's new records.
TEST_F(FaultsInTmux, HalfWrittenRecordCompletedDuringTheAlarm) {
  // Unvalidated entries are listed too, so that a record read out of step is not passed over for
  // whatever its spliced flag byte says.
  config.line(5) = "Y";
  config.line(8) = "Y";
  config.write(work("quendrix.cfg"));
  const std::string dirPath = bbs("Files/Util/Util.Dir");
  // The file ends 100 bytes into the first of the node's three records.
  std::string whole = readText(dirPath);
  for (int i = 0; i < 3; ++i) whole += appendedRecord(i);
  const size_t cut = whole.size() - 2 * kDirEntrySize - 47;
  writeFile(dirPath, whole.substr(0, cut));

  const std::string pidPath = rootPath("pid");
  std::unique_ptr<TmuxPane> terminal = startTerminal(writingItsPid(programCommand(), pidPath));
  ASSERT_TRUE(terminal->started());
  const int pid = pidFrom(pidPath);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(terminal->waitForText("Corrupt .DIR File!")) << terminal->screen();
  {
    // The run is held inside its alarm while the node completes the record: the window is
    // certain, not a matter of the node being quick enough.
    StoppedProcess held(pid);
    ASSERT_TRUE(held.stopped());
    ASSERT_NE(terminal->screen().find("Corrupt .DIR File!"), std::string::npos)
        << "the alarm was over before the run was held";
    std::ofstream dir(dirPath, std::ios::binary | std::ios::app);
    dir << whole.substr(cut);
  }
  ASSERT_TRUE(terminal->waitForText("status ")) << terminal->screen();
  EXPECT_NE(terminal->screen().find("status 0"), std::string::npos) << terminal->screen();

  EXPECT_EQ(changeBesideSizes(whole, readText(dirPath)), "");
}

// Ctrl-C while the directory update rewrites a large .DIR file: the program ends by the signal,
// the shell finds its terminal as it was (cursor shown, colours reset), and the file is whole:
// each rewrite is one write of one record, never a half.
TEST_F(FaultsInTmux, InterruptedDuringTheDirectoryUpdate) {
  config.line(8) = "Y";
  config.write(work("quendrix.cfg"));
  constexpr int kEntries = 100000;
  writeEntriesWithoutFiles(kEntries);
  std::string before = readText(bbs("Files/Util/Util.Dir"));

  const std::string dirPath = bbs("Files/Util/Util.Dir");
  const std::string pidPath = rootPath("pid");
  std::unique_ptr<TmuxPane> terminal = startTerminal(writingItsPid(programCommand(), pidPath));
  ASSERT_TRUE(terminal->started());
  const int pid = pidFrom(pidPath);
  ASSERT_GT(pid, 0);
  // The update is under way once the first entry's size has been rewritten.
  auto sizeField = [&](size_t record) { return sizeFieldOf(dirPath, record); };
  const std::string firstBefore = before.substr(kDirEntrySize + dir_entry_offset::kSizeBlocks, 2);
  const std::string lastBefore =
      before.substr(kEntries * kDirEntrySize + dir_entry_offset::kSizeBlocks, 2);
  // Looked at closely: the whole update takes a fraction of a second.
  bool begun = false;
  for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       !begun && std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(std::chrono::microseconds(200)))
    begun = sizeField(1) != firstBefore;
  ASSERT_TRUE(begun) << "the update never began";
  {
    // Held still while the key is typed, so that the interrupt comes while the update is
    // surely still going: the last entry is not yet rewritten when it arrives.
    StoppedProcess held(pid);
    ASSERT_TRUE(held.stopped());
    ASSERT_EQ(sizeField(kEntries), lastBefore) << "the update was over before the interrupt";
    terminal->sendKeys("C-c");
    ASSERT_TRUE(held.waitForPendingSignal(2)) << "Ctrl-C did not reach the program";
  }
  ASSERT_TRUE(terminal->waitForText("status ")) << terminal->screen();
  EXPECT_NE(terminal->screen().find("status 130"), std::string::npos) << terminal->screen();
  EXPECT_TRUE(waitUntil([&] { return terminal->cursorShown(); }, std::chrono::seconds(5)))
      << "cursor hidden";
  // The shell writes in the terminal's own colours: before its text on that row, only the
  // default colours are set.
  std::string coloured = terminal->screen(true);
  size_t status = coloured.find("status 130");
  ASSERT_NE(status, std::string::npos);
  size_t lineStart = coloured.rfind('\n', status) + 1;
  std::string shellColours = coloured.substr(lineStart, status - lineStart);
  for (const char* reset : {"\x1b[39m", "\x1b[49m", "\x1b[0m", "\x1b[m"}) {
    for (size_t at; (at = shellColours.find(reset)) != std::string::npos;)
      shellColours.erase(at, std::strlen(reset));
  }
  EXPECT_EQ(shellColours.find('\x1b'), std::string::npos) << "colours of the panel left on";

  std::string after = readText(bbs("Files/Util/Util.Dir"));
  EXPECT_EQ(changeBesideSizes(before, after), "");
  EXPECT_EQ(after.substr(kEntries * kDirEntrySize + dir_entry_offset::kSizeBlocks, 2), lastBefore)
      << "the update went on to the end after the interrupt";
}

// An archiver that asks on the terminal (a wrapper reading /dev/tty, as zip -e would ask for a
// password) runs without a controlling terminal: the question fails at once, nobody is left to
// answer it, and the run goes on to its end instead of waiting on the operator's terminal.
TEST_F(FaultsInTmux, AnArchiverThatAsksOnTheTerminalDoesNotHoldTheRun) {
  QX_NEEDS_PROGRAM("zip");
  config.line(15) = "ZIP";
  config.write(work("quendrix.cfg"));
  writeFile(work("Pkzip"),
            "#!/bin/sh\nif read answer </dev/tty; then echo \"$answer\" >asked.txt; fi\n"
            "exec zip \"$@\"\n");
  fs::permissions(work("Pkzip"), fs::perms::owner_all);
  std::unique_ptr<TmuxPane> terminal = startTerminal(programCommand());
  ASSERT_TRUE(terminal->started());
  ASSERT_TRUE(terminal->waitForText("status ")) << "the run waits: " << terminal->screen();
  EXPECT_NE(terminal->screen().find("status 0"), std::string::npos) << terminal->screen();
  EXPECT_FALSE(fs::exists(work("asked.txt")));
  EXPECT_TRUE(fs::exists(bbs("Files/Lists/FILES.zip")) || fs::exists(bbs("Files/Lists/files.zip")));
}

}  // namespace
}  // namespace qx::testing
