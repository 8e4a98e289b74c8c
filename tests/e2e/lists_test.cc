// Whole runs that write the lists and the request list: what each option puts into them, compared
// with expected files, and the .DIR files the directory update rewrites.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "board/board_writer.h"
#include "support/board_fixture.h"
#include "support/golden_files.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;
using board::readFile;
using board::writeFile;

class Lists : public BoardFixture {
 protected:
  Lists() { layOutStandardBoard(); }
};

std::string repeated(const std::string& pattern, size_t length) {
  std::string text;
  while (text.size() < length) text += pattern;
  return text.substr(0, length);
}

// Sizes as the .DIR file gives them, in blocks; offline and unvalidated entries left out; the
// header and footer copied with their 300-character lines cut and their Ctrl-Z ends; FrontDoor's
// request list, for which alias.txt is not read.
TEST_F(Lists, SizesFromTheDirFiles) {
  config.line(9) = "B";
  config.line(10) = "f                FrontDoor";
  config.line(21) = "=-               underline pattern";
  writeFile(work("header.txt"), board::crlfLines({"          Welcome to Harbour Lights",
                                                  repeated("0123456789", 300), "Last line"}) +
                                    "\x1AThis follows the end of the header\r\n");
  writeFile(work("Footer.txt"), board::crlfLines({"", repeated("Footer ", 300)}) +
                                    "Last footer line\x1A and what follows the end\r\n");
  writeFile(work("alias.txt"), board::crlfLines({"FILES C:\\FILES\\LISTS\\FILES.ZIP"}));

  WholeRun result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  EXPECT_TRUE(workFileMatches("sizes_from_dir", "FILES.lst"));
  EXPECT_TRUE(workFileMatches("sizes_from_dir", "NEWFILES.lst"));
  EXPECT_TRUE(workFileMatches("sizes_from_dir", "okfile.lst"));
}

// Sizes measured on disk, in bytes (missing files as OFFLINE); offline, unvalidated and
// passworded areas' entries all listed; the request list of every listed file.
TEST_F(Lists, SizesConfirmed) {
  config.line(4) = "Y";
  config.line(5) = "y";
  config.line(6) = "Y";
  config.line(7) = "Y";
  config.line(9) = "S";
  config.line(10) = "C";

  WholeRun result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  EXPECT_TRUE(workFileMatches("sizes_confirmed", "FILES.lst"));
  EXPECT_TRUE(workFileMatches("sizes_confirmed", "NEWFILES.lst"));
  EXPECT_TRUE(workFileMatches("sizes_confirmed", "okfile.lst"));
}

/// A record whose bytes beyond its fields' lengths and whose host bytes are all set, so that a
/// rewrite which touched more than the size would show.
DirEntry filledEntry(const board::EntrySpec& fields) {
  DirEntry entry = board::makeEntry(fields);
  entry.hostWord = 0x1234;
  entry.hostByte = 0x56;
  entry.tailByte = 0x78;
  entry.description.chars.back() = '~';
  entry.uploader.chars.back() = '!';
  entry.entryFlags = static_cast<uint8_t>(entry.entryFlags | 0x80);
  return entry;
}

// updateDir confirms every size and writes it back: a file of 100 bytes is listed with its 100
// bytes but gets sizeBlocks 0 (OFFLINE in the new-files list), a missing file gets 0, a grown one
// its new count; nothing else in the .DIR file changes.
TEST_F(Lists, DirectoryUpdate) {
  config.line(8) = "Y";
  config.line(9) = "B";
  std::vector<DirEntry> entries = {
      filledEntry(entryDated("small.txt", 3, 1, "A text of one hundred bytes, listed as three blocks")),
      filledEntry(entryDated("clubcalc.zip", 2240, 2, "Grown on disk since it was listed")),
      filledEntry(entryDated("diskfix.zip", 512, 3, "Gone from the disk")),
      filledEntry(entryDated("tree.com", 4, 700, "Directory tree")),
  };
  std::vector<uint8_t> before = board::dirFileBytes(entries);
  writeFile(bbs("Files/Util/Util.Dir"), before);
  makeFile(bbs("Files/Util/Small.Txt"), 100);
  std::vector<uint8_t> gamesBefore = readFile(bbs("Data/games.dir"));
  std::vector<uint8_t> commsBefore = readFile(bbs("Shared/Comms.DIR"));

  WholeRun result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_TRUE(workFileMatches("directory_update", "FILES.lst"));
  EXPECT_TRUE(workFileMatches("directory_update", "NEWFILES.lst"));
  EXPECT_TRUE(matchesExpected("directory_update", "Util.Dir", bbs("Files/Util/Util.Dir")));

  std::vector<uint8_t> after = readFile(bbs("Files/Util/Util.Dir"));
  ASSERT_EQ(after.size(), before.size());
  const uint16_t expectedBlocks[] = {0, 2271, 0, 4};  // 100 bytes, 290,720 bytes, missing, 549 bytes
  for (size_t record = 1; record <= 4; ++record) {
    for (size_t offset = 0; offset < kDirEntrySize; ++offset) {
      size_t at = record * kDirEntrySize + offset;
      if (offset == dir_entry_offset::kSizeBlocks || offset == dir_entry_offset::kSizeBlocks + 1) continue;
      EXPECT_EQ(after[at], before[at]) << "record " << record << " byte " << offset;
    }
    EXPECT_EQ(readDirFile(bbs("Files/Util/Util.Dir"))[record].sizeBlocks, expectedBlocks[record - 1])
        << "record " << record;
  }
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + kDirEntrySize, after.begin())) << "header";
  // Sizes on disk that agree with the entries leave the other areas' files as they were.
  EXPECT_EQ(readFile(bbs("Data/games.dir")), gamesBefore);
  EXPECT_EQ(readFile(bbs("Shared/Comms.DIR")), commsBefore);
}

// No area has a listed flag: the lists hold the banner and the trailer, with nothing between the
// equals sign and "For" in the totals line; no request list is made, and one from an earlier run
// stays as it was. The list name's blanks are removed.
TEST_F(Lists, NoAreaListed) {
  config.line(3) = "";
  config.line(13) = "MY LIST  the complete list";
  config.line(10) = " ";
  writeFile(work("okfile.lst"), "from last night\r\n");

  WholeRun result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  EXPECT_TRUE(workFileMatches("no_area_listed", "MYLIST.lst"));
  EXPECT_TRUE(workFileMatches("no_area_listed", "NEWFILES.lst"));
  EXPECT_EQ(board::readText(work("okfile.lst")), "from last night\r\n");
}

// newDays 0: only the entry dated after today is new; the banner says "0 Days Old.".
TEST_F(Lists, NewDaysZero) {
  config.line(12) = "0";
  WholeRun result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_TRUE(workFileMatches("new_days_zero", "FILES.lst"));
  EXPECT_TRUE(workFileMatches("new_days_zero", "NEWFILES.lst"));
}

// A .DIR file of zero length gives an empty section; one of the header and half a record raises
// the alarm once and lists the half record. No new-files list is made.
TEST_F(Lists, DamagedDirFiles) {
  config.line(11) = "N";
  writeFile(bbs("Files/Util/Util.Dir"), std::string());
  std::vector<uint8_t> games = board::dirFileBytes({entryDated("half.zip", 40, 3, "Only half of me is there")});
  games.resize(kDirEntrySize + kDirEntrySize / 2);
  writeFile(bbs("Data/games.dir"), games);

  WholeRun result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(withoutNamingLines(result.standardError), "Corrupt .DIR File!\n");
  EXPECT_TRUE(workFileMatches("damaged_dir", "FILES.lst"));
  EXPECT_FALSE(fs::exists(work("NEWFILES.lst")));
  EXPECT_EQ(readFile(bbs("Data/games.dir")), games) << "a damaged .DIR file is only read";
}

// Each layout of the detail columns on the same board; a letter other than D, S, B and N lays
// entries out as N.
TEST_F(Lists, DetailColumns) {
  struct Case {
    std::string letter;
    std::string expected;
  };
  const Case cases[] = {{"D", "detail_D"}, {"s", "detail_S"}, {"N", "detail_N"}, {"X", "detail_N"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("detailColumns " + c.letter);
    config.line(9) = c.letter;
    WholeRun result = run();
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_TRUE(workFileMatches(c.expected, "FILES.lst"));
    EXPECT_TRUE(workFileMatches(c.expected, "NEWFILES.lst"));
  }
}

// Binkley's request list: alias.txt first (a 300-character line cut to 255), then each listed
// area's directory with "*.*"; without alias.txt only the areas.
TEST_F(Lists, BinkleyRequestList) {
  config.line(10) = "B";
  writeFile(work("alias.txt"),
            board::crlfLines({"FILES C:\\FILES\\LISTS\\FILES.ZIP", repeated("ALIAS-", 300)}));
  WholeRun result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_TRUE(workFileMatches("binkley_alias", "okfile.lst"));

  fs::remove(work("alias.txt"));
  result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_TRUE(workFileMatches("binkley_no_alias", "okfile.lst"));
}

}  // namespace
}  // namespace qx::testing
