// The FILES.BBS import on real boards in a temporary directory: what is appended, what is passed
// over, the header count, files.qdx and its stamp, and that a .DIR file is never damaged.
#include "maint/files_bbs_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "board/board_writer.h"
#include "host/dir_entry.h"
#include "host/dir_name.h"
#include "platform/clock.h"
#include "platform/dos_stamp.h"
#include "platform/open_rules.h"
#include "support/fixed_clock.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
using board::EntrySpec;

/// 15 June 1993, day 3088.
constexpr DateTime kToday{1993, 6, 15, 2, 10, 30, 0};
constexpr uint16_t kTodayNumber = 3088;

/// How often the import said it was importing.
class CountedImports : public ImportProgress {
 public:
  void showImporting() override { ++shown; }
  int shown = 0;
};

class FilesBbsImport : public ::testing::Test {
 protected:
  FilesBbsImport() : cwd_(dir_.path()) {
    fs::create_directories(dir_.path() / "AREA");
  }

  std::string host(const std::string& relative) const { return (dir_.path() / relative).string(); }

  void writeDir(const std::vector<EntrySpec>& entries) {
    board::writeFile(host("AREA/AREA.DIR"), board::dirFileBytes(entries));
  }
  std::vector<uint8_t> dirBytes() const { return board::readFile(host("AREA/AREA.DIR")); }
  std::vector<DirEntry> dirRecords() const {
    std::vector<uint8_t> bytes = dirBytes();
    std::vector<DirEntry> records(bytes.size() / kDirEntrySize);
    for (size_t i = 0; i < records.size(); ++i)
      decodeDirEntry(bytes.data() + i * kDirEntrySize, records[i]);
    return records;
  }

  /// Writes Files.BBS with a stamp of its own, so that each version counts as a change.
  void writeFilesBbs(const std::vector<std::string>& lines) {
    board::writeFile(host("AREA/Files.BBS"), board::crlfLines(lines));
    setFileStamp("AREA\\Files.BBS", packDosStamp(1993, 6, 1, 8, 0, 2 * ++bbsVersion_));
  }
  void makeFile(const std::string& name, uintmax_t size) {
    board::writeFile(host("AREA/" + name), "");
    fs::resize_file(host("AREA/" + name), size);
  }

  ImportResult importResult() {
    return importFilesBbs(progress_, clock_, "Board Sysop", "AREA\\", "AREA\\AREA.DIR",
                          OpenRule::kRefuseLinks);
  }
  /// Whether the import ran to its end.
  bool import() { return importResult().outcome == ImportResult::Outcome::kImported; }

  std::string workFileText() const { return board::readText(host("AREA/files.qdx")); }

  /// The entry the import makes for `name` with `blocks` and `description`.
  DirEntry expectedEntry(const std::string& name, uint16_t blocks, const std::string& description) {
    DirEntry entry;
    entry.fileName.assign(name);
    entry.description.assign(description);
    entry.sizeBlocks = blocks;
    entry.uploader.assign("Board Sysop");
    entry.dateText.assign("06/15/93");
    entry.dayNumber = kTodayNumber;
    return entry;
  }
  static std::vector<uint8_t> bytesOf(const DirEntry& entry) {
    std::vector<uint8_t> bytes(kDirEntrySize);
    encodeDirEntry(entry, bytes.data());
    return bytes;
  }
  static std::vector<std::string> names(const std::vector<DirEntry>& records) {
    std::vector<std::string> result;
    for (size_t i = 1; i < records.size(); ++i) result.emplace_back(records[i].fileName.text());
    return result;
  }

  testing::TempDir dir_;
  testing::ScopedWorkingDir cwd_;
  testing::FixedClock clock_{kToday};
  CountedImports progress_;
  int bbsVersion_ = 0;
};

TEST_F(FilesBbsImport, AppendsDescribedFilesAndRemembersTheLinesAndStamp) {
  writeDir({{"OLD.ZIP", "Already here", 5}});
  makeFile("OLD.ZIP", 640);
  makeFile("NEW.ZIP", 300);
  writeFilesBbs({
      "OLD.ZIP       Already here",
      "NEW.ZIP       A new file",
      "              | a continued description",
      "GONE.ZIP      Not on disk",
  });

  EXPECT_TRUE(import());

  std::vector<DirEntry> records = dirRecords();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].sizeBlocks, 2);
  EXPECT_EQ(bytesOf(records[2]), bytesOf(expectedEntry("NEW     .ZIP", 2, "A new file")));
  EXPECT_EQ(workFileText(), "4\r\n");
  EXPECT_EQ(fileStamp("AREA\\files.qdx"), fileStamp("AREA\\Files.BBS"));
  EXPECT_EQ(progress_.shown, 1);
}

TEST_F(FilesBbsImport, FirstRunImportsAFilesBbsWrittenTheSameMoment) {
  // Written just now, Files.BBS shares the two-second stamp of the work file the import creates.
  writeDir({});
  makeFile("NEW.ZIP", 128);
  board::writeFile(host("AREA/Files.BBS"), board::crlfLines({"NEW.ZIP       Fresh"}));
  EXPECT_TRUE(import());
  EXPECT_EQ(names(dirRecords()), std::vector<std::string>{"NEW     .ZIP"});
  EXPECT_EQ(workFileText(), "1\r\n");
}

TEST_F(FilesBbsImport, SecondRunWithAnUnchangedFilesBbsChangesNothing) {
  writeDir({});
  makeFile("NEW.ZIP", 1000);
  writeFilesBbs({"NEW.ZIP       A new file", "LATER.ZIP     Not yet uploaded"});
  ASSERT_TRUE(import());
  makeFile("LATER.ZIP", 1000);
  std::vector<uint8_t> dirBefore = dirBytes();
  std::string workBefore = workFileText();
  fs::file_time_type dirTime = fs::last_write_time(host("AREA/AREA.DIR"));
  fs::file_time_type workTime = fs::last_write_time(host("AREA/files.qdx"));
  progress_.shown = 0;

  EXPECT_FALSE(import());

  EXPECT_EQ(dirBytes(), dirBefore);
  EXPECT_EQ(workFileText(), workBefore);
  EXPECT_EQ(fs::last_write_time(host("AREA/AREA.DIR")), dirTime);
  EXPECT_EQ(fs::last_write_time(host("AREA/files.qdx")), workTime);
  EXPECT_EQ(progress_.shown, 0);
}

TEST_F(FilesBbsImport, LinesAddedLaterAreImportedAndEarlierOnesAreNotLookedAtAgain) {
  writeDir({});
  makeFile("FIRST.ZIP", 200);
  writeFilesBbs({"FIRST.ZIP     One", "MISSING.ZIP   Not there at the first import"});
  ASSERT_TRUE(import());
  makeFile("MISSING.ZIP", 200);
  makeFile("SECOND.ZIP", 200);
  writeFilesBbs(
      {"FIRST.ZIP     One", "MISSING.ZIP   Now there, but passed over", "SECOND.ZIP    Two"});

  EXPECT_TRUE(import());

  EXPECT_EQ(names(dirRecords()), (std::vector<std::string>{"FIRST   .ZIP", "SECOND  .ZIP"}));
  EXPECT_EQ(workFileText(), "3\r\n");
}

TEST_F(FilesBbsImport, ANameAlreadyHeldOrGivenTwiceIsPassedOver) {
  // The header is never matched, whatever its name field holds.
  DirEntry header = board::makeHeader(1);
  header.fileName.assign("HEAD    .ZIP");
  board::writeFile(host("AREA/AREA.DIR"),
                   board::dirFileBytes({header, board::makeEntry({"OLD.ZIP", "Kept", 9})}, false));
  std::vector<uint8_t> before = dirBytes();
  for (const char* name : {"OLD.ZIP", "NEW.ZIP", "HEAD.ZIP"}) makeFile(name, 5000);
  writeFilesBbs({"new.zip       First mention", "old.zip       Lower case, matches OLD.ZIP",
                 "NEW.ZIP       Second mention", "HEAD.ZIP      Named like the header"});

  EXPECT_TRUE(import());

  std::vector<DirEntry> records = dirRecords();
  EXPECT_EQ(names(records),
            (std::vector<std::string>{"OLD     .ZIP", "NEW     .ZIP", "HEAD    .ZIP"}));
  EXPECT_EQ(records[2].description.text(), "First mention");
  std::vector<uint8_t> after = dirBytes();
  EXPECT_TRUE(
      std::equal(before.begin() + kDirEntrySize, before.end(), after.begin() + kDirEntrySize));
}

TEST_F(FilesBbsImport, SizeIsInWholeBlocksAndFilesShorterThanABlockAreLeftOut) {
  writeDir({});
  struct Case {
    std::string name;
    uintmax_t bytes;
    int blocks;  // -1: not imported
  } const cases[] = {
      {"B127.BIN", 127, -1},
      {"B128.BIN", 128, 1},
      {"B255.BIN", 255, 1},
      {"B40K.BIN", 40000u * 128, 40000},
      {"BIG.BIN", 65537u * 128 + 5, 1},  // only the low 16 bits of the count fit
  };
  std::vector<std::string> lines;
  for (const Case& c : cases) {
    makeFile(c.name, c.bytes);
    lines.push_back(c.name + "      x");
  }
  writeFilesBbs(lines);

  ASSERT_TRUE(import());

  std::vector<DirEntry> records = dirRecords();
  size_t next = 1;
  for (const Case& c : cases) {
    if (c.blocks < 0) continue;
    ASSERT_LT(next, records.size());
    EXPECT_EQ(records[next].fileName.text(), toDirName(c.name));
    EXPECT_EQ(records[next].sizeBlocks, c.blocks) << c.name;
    ++next;
  }
  EXPECT_EQ(records.size(), next);
}

TEST_F(FilesBbsImport, NamesThatCannotBeOpenedInTheAreaArePassedOver) {
  writeDir({});
  // Measuring needs no write access: a read-only file is imported.
  makeFile("RDONLY.ZIP", 1000);
  fs::permissions(host("AREA/RDONLY.ZIP"), fs::perms::owner_write, fs::perm_options::remove);
  fs::create_directories(host("AREA/SUBDIR"));
  ASSERT_EQ(std::system(("mkfifo " + host("AREA/PIPE.ZIP")).c_str()), 0);
  // Outside the area: a name may not climb out of its directory.
  board::writeFile(host("O"), std::string(1000, 'x'));
  board::writeFile(host("OUT.ZIP"), std::string(1000, 'x'));
  makeFile("IN.ZIP", 1000);
  writeFilesBbs({
      "RDONLY.ZIP    Read-only, measured all the same",
      "SUBDIR        A directory",
      "PIPE.ZIP      A FIFO, never opened",
      "../O          Climbs out",
      "..            The parent",
      "C:\\X\\IN.ZIP  A drive and directory in the name field: only the name counts",
      "..\\OUT.ZIP   Dropped to OUT.ZIP, which is not in the area",
  });

  ASSERT_TRUE(import());

  EXPECT_EQ(names(dirRecords()), (std::vector<std::string>{"RDONLY  .ZIP", "IN      .ZIP"}));
  EXPECT_EQ(workFileText(), "7\r\n");
}

TEST_F(FilesBbsImport, TakesTheFixedColumnsOfALine) {
  writeDir({});
  for (const char* name : {"LONG.ZIP", "SHORT.ZIP", "TAB.ZIP"}) makeFile(name, 128);
  std::string description(78, 'd');
  writeFilesBbs({
      "LONG.ZIP    XY" + description + "beyond column 92",
      "SHORT.ZIP",
      "TAB.ZIP     \t\tTab\tkept",
  });

  ASSERT_TRUE(import());

  std::vector<DirEntry> records = dirRecords();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[1].description.text(), description);
  EXPECT_EQ(records[2].description.text(), "");
  EXPECT_EQ(records[3].description.text(), "Tab\tkept");
  EXPECT_EQ(records[2].fileName.text(), "SHORT   .ZIP");
}

TEST_F(FilesBbsImport, HeaderCountIsRewrittenAndEveryOtherHeaderByteKept) {
  std::vector<EntrySpec> entries;
  for (int i = 0; i < 10; ++i) entries.push_back({"OLD" + std::to_string(i) + ".ZIP", "old", 3});
  writeDir(entries);
  std::vector<uint8_t> before = dirBytes();
  // A header the host has filled in, with a stale count.
  for (size_t i = 0; i < kDirEntrySize; ++i) before[i] = static_cast<uint8_t>(i * 7 + 1);
  board::writeFile(host("AREA/AREA.DIR"), before);
  for (const char* name : {"A.ZIP", "B.ZIP", "C.ZIP"}) makeFile(name, 128);
  writeFilesBbs({"A.ZIP         a", "B.ZIP         b", "C.ZIP         c"});

  ASSERT_TRUE(import());

  std::vector<uint8_t> after = dirBytes();
  ASSERT_EQ(after.size(), 14 * kDirEntrySize);
  std::vector<uint8_t> expected(before.begin(), before.end());
  expected[dir_entry_offset::kSizeBlocks] = 13;
  expected[dir_entry_offset::kSizeBlocks + 1] = 0;
  EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.begin() + before.size()), expected);
}

TEST_F(FilesBbsImport, ADirFileWithoutRecordsGetsAHeaderFirst) {
  board::writeFile(host("AREA/AREA.DIR"), "");
  makeFile("NEW.ZIP", 128);
  writeFilesBbs({"NOTHERE.ZIP   x"});
  ASSERT_TRUE(import());
  // Nothing to add: the file is left empty rather than given a header of no entries.
  EXPECT_TRUE(dirBytes().empty());

  writeFilesBbs({"NOTHERE.ZIP   x", "NEW.ZIP       y"});
  ASSERT_TRUE(import());
  std::vector<uint8_t> bytes = dirBytes();
  ASSERT_EQ(bytes.size(), 2 * kDirEntrySize);
  std::vector<uint8_t> header(kDirEntrySize, 0);
  header[dir_entry_offset::kSizeBlocks] = 1;
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + kDirEntrySize), header);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + kDirEntrySize, bytes.end()),
            bytesOf(expectedEntry("NEW     .ZIP", 1, "y")));
}

TEST_F(FilesBbsImport, AShortenedFilesBbsAddsNothingAndStoresItsNewCount) {
  writeDir({{"A.ZIP", "a", 1}});
  makeFile("A.ZIP", 128);
  makeFile("B.ZIP", 128);
  board::writeFile(host("AREA/files.qdx"), "5\r\n");
  writeFilesBbs({"A.ZIP         a", "B.ZIP         b"});
  std::vector<uint8_t> before = dirBytes();

  EXPECT_TRUE(import());

  EXPECT_EQ(dirBytes(), before);
  EXPECT_EQ(workFileText(), "2\r\n");
}

TEST_F(FilesBbsImport, WithoutFilesBbsNothingIsShownOrWritten) {
  writeDir({});
  std::vector<uint8_t> before = dirBytes();
  EXPECT_FALSE(import());
  EXPECT_FALSE(fs::exists(host("AREA/files.qdx")));
  EXPECT_EQ(dirBytes(), before);
  EXPECT_EQ(progress_.shown, 0);
}

TEST_F(FilesBbsImport, WorkFileCounts) {
  writeDir({});
  makeFile("A.ZIP", 128);
  makeFile("B.ZIP", 128);
  struct Case {
    std::string workFile;
    std::vector<std::string> imported;
  } const cases[] = {
      {"1\r\n", {"B       .ZIP"}},
      {" 1 \r\n", {"B       .ZIP"}},
      // Left empty by a run that stopped while writing it: every line is looked at again.
      {"", {"A       .ZIP", "B       .ZIP"}},
      {"0", {"A       .ZIP", "B       .ZIP"}},
      {"99999\r\n", {}},
  };
  for (const Case& c : cases) {
    writeDir({});
    board::writeFile(host("AREA/files.qdx"), c.workFile);
    writeFilesBbs({"A.ZIP         a", "B.ZIP         b"});
    ASSERT_TRUE(import()) << c.workFile;
    EXPECT_EQ(names(dirRecords()), c.imported) << c.workFile;
    EXPECT_EQ(workFileText(), "2\r\n");
  }
}

// The area's own files in a state the import cannot work with: it stops, names the trouble, and
// leaves the .DIR file as it was; the run goes on with the next area.
TEST_F(FilesBbsImport, TroubleWithTheAreasFilesSkipsTheImport) {
  makeFile("A.ZIP", 128);
  struct Case {
    std::string workFile;
    std::string reason;
  } const cases[] = {
      {"abc\r\n", "files.qdx holds no line count"},
      {"12x\r\n", "files.qdx holds no line count"},
      {"-1\r\n", "files.qdx holds no line count"},
      {"99999999999\r\n", "files.qdx holds no line count"},
      // A directory at the name: the work file cannot be made.
      {"", "I/O Error 5 (Access denied) creating AREA\\files.qdx"},
  };
  for (const Case& c : cases) {
    writeDir({});
    fs::remove_all(host("AREA/files.qdx"));
    if (c.workFile.empty())
      fs::create_directory(host("AREA/files.qdx"));
    else
      board::writeFile(host("AREA/files.qdx"), c.workFile);
    writeFilesBbs({"A.ZIP         a"});
    ImportResult result = importResult();
    EXPECT_EQ(result.outcome, ImportResult::Outcome::kSkipped) << c.workFile;
    EXPECT_EQ(result.reason, c.reason);
    EXPECT_EQ(dirRecords().size(), 1u);
  }
}

// A line without its end may be one an upload tool is still writing: it waits, uncounted, and
// files.qdx keeps a stamp of its own so that the next run looks again. A Ctrl-Z after it closes
// a finished file, and the line is taken.
TEST_F(FilesBbsImport, ALastLineWithoutItsEndWaitsForTheNextRun) {
  writeDir({});
  makeFile("A.ZIP", 128);
  makeFile("B.ZIP", 128);
  board::writeFile(host("AREA/Files.BBS"), "A.ZIP         a\r\nB.ZIP         A new tool for s");
  setFileStamp("AREA\\Files.BBS", packDosStamp(1993, 6, 1, 8, 0, 0));
  ASSERT_TRUE(import());
  EXPECT_EQ(names(dirRecords()), std::vector<std::string>{"A       .ZIP"});
  // The count, and the version of Files.BBS the line waits in.
  const std::string work = workFileText();
  EXPECT_TRUE(work.starts_with("1\r\n")) << work;
  EXPECT_EQ(std::count(work.begin(), work.end(), '\n'), 2) << work;
  EXPECT_NE(fileStamp("AREA\\files.qdx"), fileStamp("AREA\\Files.BBS"));

  // Finished within the same two seconds: the stamp of Files.BBS is the same.
  board::writeFile(host("AREA/Files.BBS"),
                   "A.ZIP         a\r\nB.ZIP         A new tool for sorting\x1A");
  setFileStamp("AREA\\Files.BBS", packDosStamp(1993, 6, 1, 8, 0, 0));
  ASSERT_TRUE(import());
  std::vector<DirEntry> records = dirRecords();
  ASSERT_EQ(names(records), (std::vector<std::string>{"A       .ZIP", "B       .ZIP"}));
  EXPECT_EQ(records[2].description.text(), "A new tool for sorting");
  EXPECT_EQ(workFileText(), "2\r\n");
  EXPECT_EQ(fileStamp("AREA\\files.qdx"), fileStamp("AREA\\Files.BBS"));
}

// Whether a waiting line's file has changed since is told by the file's own version, not by a
// stamp one step off: the next write of Files.BBS may well fall into the next two seconds.
TEST_F(FilesBbsImport, AWaitingLineIsJudgedByTheVersionOfItsFile) {
  const uint32_t at = packDosStamp(1993, 6, 1, 8, 0, 0);
  const uint32_t twoSecondsLater = packDosStamp(1993, 6, 1, 8, 0, 2);
  ASSERT_EQ(twoSecondsLater, at ^ 1);
  makeFile("A.ZIP", 128);
  makeFile("B.ZIP", 128);
  auto filesBbs = [&](const std::string& text, uint32_t stamp) {
    board::writeFile(host("AREA/Files.BBS"), text);
    setFileStamp("AREA\\Files.BBS", stamp);
  };

  // Finished in the next two seconds: the whole line is imported.
  writeDir({});
  filesBbs("A.ZIP         a\r\nB.ZIP         A new tool for s", at);
  ASSERT_TRUE(import());
  filesBbs("A.ZIP         a\r\nB.ZIP         A new tool for sorting\r\n", twoSecondsLater);
  ASSERT_TRUE(import());
  std::vector<DirEntry> records = dirRecords();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2].description.text(), "A new tool for sorting");

  // A line begun in the next two seconds after a whole import waits.
  fs::remove(host("AREA/files.qdx"));
  writeDir({});
  filesBbs("A.ZIP         a\r\n", at);
  ASSERT_TRUE(import());
  filesBbs("A.ZIP         a\r\nB.ZIP         Questions ca", twoSecondsLater);
  ASSERT_TRUE(import());
  EXPECT_EQ(names(dirRecords()), std::vector<std::string>{"A       .ZIP"});
}

// A Files.BBS of any date: one stamped before 1980 has the stamp every earlier moment packs into,
// and a files.qdx left unfinished (a waiting line, a run killed on the way) is never taken for a
// finished one for carrying the same stamp.
TEST_F(FilesBbsImport, AnUnfinishedWorkFileIsNotTakenForAFinishedOneByItsStamp) {
  const uint32_t earliest = packDosStamp(1980, 1, 1, 0, 0, 0);
  makeFile("A.ZIP", 128);
  makeFile("B.ZIP", 128);
  writeDir({});
  board::writeFile(host("AREA/Files.BBS"), "A.ZIP         a\r\nB.ZIP         Saved as is");
  setFileStamp("AREA\\Files.BBS", earliest);
  ASSERT_TRUE(import());
  EXPECT_EQ(names(dirRecords()), std::vector<std::string>{"A       .ZIP"});
  // A stamp on files.qdx equal to that of Files.BBS, as a killed run's could be.
  setFileStamp("AREA\\files.qdx", earliest);
  ASSERT_TRUE(import());
  EXPECT_EQ(names(dirRecords()), (std::vector<std::string>{"A       .ZIP", "B       .ZIP"}));
  EXPECT_EQ(workFileText(), "2\r\n");
  EXPECT_FALSE(import());
}

// Files.BBS and files.qdx stand where callers upload: a link at either name is not read. A link
// at Files.BBS is no Files.BBS; one at files.qdx is no work file, and the one made replaces it.
TEST_F(FilesBbsImport, LinksAtFilesBbsAndTheWorkFileAreNotRead) {
  writeDir({});
  makeFile("A.ZIP", 128);
  board::writeFile(host("secret.txt"), "A.ZIP         root:$6$hash:19000:0:99999:7:::\r\n");
  fs::create_symlink(host("secret.txt"), host("AREA/Files.BBS"));
  EXPECT_EQ(importResult().outcome, ImportResult::Outcome::kUnchanged);
  EXPECT_EQ(dirRecords().size(), 1u);
  EXPECT_FALSE(fs::exists(host("AREA/files.qdx")));

  fs::remove(host("AREA/Files.BBS"));
  writeFilesBbs({"A.ZIP         a"});
  board::writeFile(host("count.txt"), "5\r\n");
  fs::create_symlink(host("count.txt"), host("AREA/files.qdx"));
  ASSERT_TRUE(import());
  EXPECT_EQ(names(dirRecords()), std::vector<std::string>{"A       .ZIP"});
  EXPECT_EQ(board::readText(host("count.txt")), "5\r\n");
}

// A clock reset to 1970 would date entries with day numbers that wrap round to the next century:
// nothing is imported and no file is touched, so that a later run with the right time does it.
TEST_F(FilesBbsImport, AClockBeforeDayOneImportsNothing) {
  writeDir({});
  makeFile("A.ZIP", 128);
  writeFilesBbs({"A.ZIP         a"});
  std::vector<uint8_t> before = dirBytes();
  clock_.set(DateTime{1970, 1, 1, 4, 0, 0, 0});
  EXPECT_EQ(importResult().outcome, ImportResult::Outcome::kClockBeforeDayOne);
  EXPECT_EQ(dirBytes(), before);
  EXPECT_FALSE(fs::exists(host("AREA/files.qdx")));
  EXPECT_EQ(progress_.shown, 0);
  clock_.set(kToday);
  EXPECT_TRUE(import());
}

// A link planted at the .DIR file after the area pass looked at it: the import skips the area as
// it does for a .DIR file gone meanwhile, and appends nothing to the file the link names.
TEST_F(FilesBbsImport, ALinkAtTheDirFileIsNeverAppendedTo) {
  const std::vector<uint8_t> outside = board::dirFileBytes({{"OLD.ZIP", "Elsewhere", 5}});
  board::writeFile(host("outside.dat"), outside);
  fs::create_symlink(host("outside.dat"), host("AREA/AREA.DIR"));
  makeFile("NEW.ZIP", 300);
  writeFilesBbs({"NEW.ZIP       A new file"});
  ImportResult result = importResult();
  EXPECT_EQ(result.outcome, ImportResult::Outcome::kSkipped);
  EXPECT_EQ(result.reason, ".DIR file taken away during the import");
  EXPECT_EQ(board::readFile(host("outside.dat")), outside);
}

TEST_F(FilesBbsImport, EveryCutOfTheDirFileIsHandledAndOnlyWholeOnesAreWritten) {
  std::vector<uint8_t> whole = board::dirFileBytes({{"A.ZIP", "a", 1}, {"B.ZIP", "b", 1}});
  makeFile("A.ZIP", 128);
  makeFile("C.ZIP", 128);
  for (size_t cut = 0; cut <= whole.size(); ++cut) {
    std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<long>(cut));
    board::writeFile(host("AREA/AREA.DIR"), part);
    fs::remove(host("AREA/files.qdx"));
    writeFilesBbs({"A.ZIP         a", "C.ZIP         c"});
    if (cut % kDirEntrySize != 0) {
      ImportResult result = importResult();
      EXPECT_EQ(result.outcome, ImportResult::Outcome::kSkipped) << cut;
      EXPECT_EQ(result.reason, ".DIR file ends inside a record") << cut;
      EXPECT_EQ(dirBytes(), part) << "a damaged .DIR file was changed at cut " << cut;
      continue;
    }
    ASSERT_TRUE(import()) << cut;
    std::vector<DirEntry> records = dirRecords();
    ASSERT_GE(records.size(), 2u) << cut;
    EXPECT_EQ(records[0].sizeBlocks, records.size() - 1) << cut;
    EXPECT_EQ(records.back().fileName.text(), "C       .ZIP") << cut;
  }
}

}  // namespace
}  // namespace qx
