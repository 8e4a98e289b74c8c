// Whole runs that write the lists and the request list: what each option and each missing or
// damaged .DIR file puts into them, compared with expected files, and the .DIR files the
// directory update rewrites.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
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

/// A .DIR file of its header and half of one entry.
std::vector<uint8_t> halfRecordDir() {
  std::vector<uint8_t> games =
      board::dirFileBytes({entryDated("half.zip", 40, 3, "Only half of me is there")});
  games.resize(kDirEntrySize + kDirEntrySize / 2);
  return games;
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

/// A whole run on the standard board compared with its expected files.
struct GoldenRun {
  /// Also the directory of its expected files, tests/e2e/expected/NAME/.
  std::string name;
  /// The configuration's lines that differ from the defaults, by line number.
  std::vector<std::pair<int, std::string>> configLines;
  /// What the case does to the board or the working directory before the run.
  std::function<void(BoardFixture&)> prepare;
  /// Standard error, with the lines that name what an alarm was about left out where the run
  /// raises one; not looked at where it is not given.
  std::optional<std::string> standardError;
  /// The files of the working directory compared with the expected ones.
  std::vector<std::string> files;
  /// What the case checks beyond the expected files.
  std::function<void(BoardFixture&)> check;
};

void PrintTo(const GoldenRun& run, std::ostream* out) { *out << run.name; }

const GoldenRun kGoldenRuns[] = {
    // Sizes as the .DIR file gives them, in blocks; offline and unvalidated entries left out; the
    // header and footer copied with their 300-character lines cut and their Ctrl-Z ends;
    // FrontDoor's request list, for which alias.txt is not read.
    {"sizes_from_dir",
     {{9, "B"}, {10, "f                FrontDoor"}, {21, "=-               underline pattern"}},
     [](BoardFixture& board) {
       writeFile(board.work("header.txt"),
                 board::crlfLines({"          Welcome to Harbour Lights",
                                   repeated("0123456789", 300), "Last line"}) +
                     "\x1AThis follows the end of the header\r\n");
       writeFile(board.work("Footer.txt"), board::crlfLines({"", repeated("Footer ", 300)}) +
                                               "Last footer line\x1A and what follows the end\r\n");
       writeFile(board.work("alias.txt"), board::crlfLines({"FILES C:\\FILES\\LISTS\\FILES.ZIP"}));
     },
     "",
     {"FILES.lst", "NEWFILES.lst", "okfile.lst"},
     nullptr},
    // Sizes measured on disk, in bytes (missing files as OFFLINE); offline, unvalidated and
    // passworded areas' entries all listed; the request list of every listed file. Last night's
    // lists, longer, are written over: nothing of them stays behind.
    {"sizes_confirmed",
     {{4, "Y"}, {5, "y"}, {6, "Y"}, {7, "Y"}, {9, "S"}, {10, "C"}},
     [](BoardFixture& board) {
       for (const char* name : {"FILES.lst", "NEWFILES.lst", "okfile.lst"})
         writeFile(board.work(name), repeated("last night\r\n", 300000));
     },
     "",
     {"FILES.lst", "NEWFILES.lst", "okfile.lst"},
     nullptr},
    // No area has a listed flag: the lists hold the banner and the trailer, with nothing between
    // the equals sign and "For" in the totals line; no request list is made, and one from an
    // earlier run stays as it was. The list name's blanks are removed.
    {"no_area_listed",
     {{3, ""}, {13, "MY LIST  the complete list"}, {10, " "}},
     [](BoardFixture& board) { writeFile(board.work("okfile.lst"), "from last night\r\n"); },
     "",
     {"MYLIST.lst", "NEWFILES.lst"},
     [](BoardFixture& board) {
       EXPECT_EQ(board::readText(board.work("okfile.lst")), "from last night\r\n");
     }},
    // newDays 0: only the entry dated after today is new; the banner says "0 Days Old.".
    {"new_days_zero", {{12, "0"}}, nullptr, std::nullopt, {"FILES.lst", "NEWFILES.lst"}, nullptr},
    // A .DIR file of zero length gives an empty section; one of the header and half a record
    // raises the alarm once and lists the half record, which stays as it was: a damaged .DIR file
    // is only read. No new-files list is made.
    {"damaged_dir",
     {{11, "N"}},
     [](BoardFixture& board) {
       writeFile(board.bbs("Files/Util/Util.Dir"), std::string());
       writeFile(board.bbs("Data/games.dir"), halfRecordDir());
     },
     "Corrupt .DIR File!\n",
     {"FILES.lst"},
     [](BoardFixture& board) {
       EXPECT_FALSE(fs::exists(board.work("NEWFILES.lst")));
       EXPECT_EQ(readFile(board.bbs("Data/games.dir")), halfRecordDir())
           << "a damaged .DIR file is only read";
     }},
    // A missing .DIR file raises the alarm for every area whose flag matches, listed or not (here
    // one above the level listed); a listed one keeps its heading and request-list line and gets
    // no count line. An area of another flag is passed over in silence.
    {"missing_dir",
     {{10, "F"}},
     [](BoardFixture& board) {
       fs::remove(board.bbs("Data/games.dir"));
       fs::remove(board.bbs("Files/Archive/ARCHIVE.DIR"));
       fs::remove(board.bbs("Files/Gfx/GFX.DIR"));
     },
     "MISSING DIR FILE !!!\nMISSING DIR FILE !!!\n",
     {"FILES.lst", "NEWFILES.lst", "okfile.lst"},
     nullptr},
};

class GoldenRuns : public Lists, public ::testing::WithParamInterface<GoldenRun> {};

TEST_P(GoldenRuns, WriteTheExpectedFiles) {
  const GoldenRun& golden = GetParam();
  for (const auto& [number, text] : golden.configLines) config.line(number) = text;
  if (golden.prepare) golden.prepare(*this);

  WholeRun result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  if (golden.standardError) {
    EXPECT_EQ(golden.standardError->empty() ? result.standardError
                                            : withoutNamingLines(result.standardError),
              *golden.standardError);
  }
  for (const std::string& file : golden.files) EXPECT_TRUE(workFileMatches(golden.name, file));
  if (golden.check) golden.check(*this);
}

INSTANTIATE_TEST_SUITE_P(Lists, GoldenRuns, ::testing::ValuesIn(kGoldenRuns),
                         [](const ::testing::TestParamInfo<GoldenRun>& golden) {
                           return golden.param.name;
                         });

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

  // alias.txt linked to okfile.lst holds last night's request list, which tonight's is written
  // over: it is not copied into itself, and the list is tonight's alone.
  fs::create_hard_link(work("okfile.lst"), work("alias.txt"));
  result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_TRUE(workFileMatches("binkley_no_alias", "okfile.lst"));
}

}  // namespace
}  // namespace qx::testing
