// The lines of one listed file in both lists: every detail-column mode, the OFFLINE markers, the
// description cut and its continuation, sizes that outgrow their column.
#include "list/entry_lines.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "board/board_writer.h"
#include "list/complete_list.h"
#include "list/new_files_list.h"
#include "platform/text_writer.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

using testing::ScopedWorkingDir;
using testing::TempDir;

constexpr const char* kClubCalc =
    "Spreadsheet templates for club accounts, members, dues and yearly report forms";

struct Written {
  std::string complete;
  std::string newFiles;
};

class EntryLines : public ::testing::Test {
 protected:
  EntryLines() : cwd_(dir_.path()) { options_.listOffline = true; }

  /// An entry of `fields`, as the area walk hands it to the lists, its record kept here; new,
  /// and with the size as stored.
  ListedEntry listedOf(const board::EntrySpec& fields) {
    std::array<uint8_t, kDirEntrySize>& record = records_.emplace_back();
    DirEntry entry = board::makeEntry(fields);
    encodeDirEntry(entry, record.data());
    ListedEntry listed;
    listed.record = record.data();
    listed.sizeBlocks = entry.sizeBlocks;
    listed.dayNumber = entry.dayNumber;
    listed.entrySize = entry.sizeBlocks;
    listed.sizeBytes = int64_t{entry.sizeBlocks} * 128;
    listed.isNew = true;
    return listed;
  }
  ListedEntry clubCalc(uint16_t sizeBlocks = 2240, const char* description = kClubCalc) {
    return listedOf({"clubcalc.zip", description, sizeBlocks, "11/02/93", 3228});
  }

  Written write(ListedEntry listed) {
    TextWriter complete;
    TextWriter newFiles;
    complete.create("FILES.lst");
    newFiles.create("NEW.lst");
    CompleteList completeList(complete, options_, "-");
    NewFilesList newList(newFiles, options_, "-");
    completeList.listEntries({&listed, 1});
    newList.listEntries({&listed, 1});
    complete.close();
    newFiles.close();
    return {board::readText(dir_.file("FILES.lst")), board::readText(dir_.file("NEW.lst"))};
  }

  Written writeIn(char detailColumns, ListedEntry listed) {
    options_.detailColumns = detailColumns;
    return write(std::move(listed));
  }

  TempDir dir_;
  ScopedWorkingDir cwd_;
  ListOptions options_;
  std::deque<std::array<uint8_t, kDirEntrySize>> records_;
};

TEST_F(EntryLines, WorkedExampleInEveryMode) {
  struct Case {
    char detailColumns;
    std::vector<std::string> complete;
    std::vector<std::string> newFiles;
  } const cases[] = {
      {'S',
       {"CLUBCALC.ZIP*  286,720 Spreadsheet templates for club accounts, members, dues",
        "                       and yearly report forms"},
       {"CLUBCALC.ZIP   286,720 Spreadsheet templates for club accounts, members, dues",
        "                       and yearly report forms"}},
      {'B',
       {"CLUBCALC.ZIP*  286,720 11/02/93 Spreadsheet templates for club accounts,",
        "                                members, dues and yearly report forms"},
       {"CLUBCALC.ZIP   286,720 11/02/93 Spreadsheet templates for club accounts,",
        "                                members, dues and yearly report forms"}},
      {'D',
       {"CLUBCALC.ZIP* 11/02/93 Spreadsheet templates for club accounts, members, dues",
        "                       and yearly report forms"},
       {"CLUBCALC.ZIP 11/02/93 Spreadsheet templates for club accounts, members, dues",
        "                      and yearly report forms"}},
      // Neither column: the limit is 65, so the cut comes after "yearly".
      {'N',
       {"CLUBCALC.ZIP* Spreadsheet templates for club accounts, members, dues and yearly",
        "              report forms"},
       {"CLUBCALC.ZIP Spreadsheet templates for club accounts, members, dues and yearly",
        "             report forms"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detailColumns);
    Written written = writeIn(c.detailColumns, clubCalc());
    EXPECT_EQ(board::crlfLines(c.complete), written.complete);
    EXPECT_EQ(board::crlfLines(c.newFiles), written.newFiles);
  }
}

TEST_F(EntryLines, OfflineTakesTheSizesPlace) {
  Written both = writeIn('B', clubCalc(0));
  EXPECT_EQ(board::crlfLines({
                "CLUBCALC.ZIP*  OFFLINE 11/02/93 Spreadsheet templates for club accounts,",
                "                                members, dues and yearly report forms",
            }),
            both.complete);
  EXPECT_EQ(board::crlfLines({
                "CLUBCALC.ZIP   OFFLINE 11/02/93 Spreadsheet templates for club accounts,",
                "                                members, dues and yearly report forms",
            }),
            both.newFiles);

  Written size = writeIn('S', clubCalc(0));
  EXPECT_EQ(0u, size.complete.find("CLUBCALC.ZIP*  OFFLINE Spreadsheet templates"));
  EXPECT_EQ(0u, size.newFiles.find("CLUBCALC.ZIP   OFFLINE Spreadsheet templates"));

  // The modes without a size column show no marker.
  Written date = writeIn('D', clubCalc(0));
  EXPECT_EQ(0u, date.complete.find("CLUBCALC.ZIP* 11/02/93 Spreadsheet"));
  EXPECT_EQ(0u, date.newFiles.find("CLUBCALC.ZIP 11/02/93 Spreadsheet"));
  Written neither = writeIn('N', clubCalc(0));
  EXPECT_EQ(0u, neither.complete.find("CLUBCALC.ZIP* Spreadsheet"));
  EXPECT_EQ(0u, neither.newFiles.find("CLUBCALC.ZIP Spreadsheet"));
}

TEST_F(EntryLines, NewFilesListOnlyForNewEntriesThatAreThere) {
  ListedEntry old = clubCalc();
  old.isNew = false;
  Written notNew = writeIn('S', old);
  EXPECT_EQ(0u, notNew.complete.find("CLUBCALC.ZIP   286,720 "));
  EXPECT_EQ("", notNew.newFiles);

  options_.listOffline = false;
  Written offline = writeIn('S', clubCalc(0));
  EXPECT_EQ(0u, offline.complete.find("CLUBCALC.ZIP*  OFFLINE "));
  EXPECT_EQ("", offline.newFiles);
}

TEST_F(EntryLines, NewFilesListShowsTheStoredSize) {
  // A confirmed 100-byte file: the complete list shows what is on disk, the new-files list the
  // block count written back (0, so OFFLINE).
  ListedEntry listed = clubCalc(0);
  listed.entrySize = 100;
  listed.sizeBytes = 100;
  Written written = writeIn('S', listed);
  EXPECT_EQ(0u, written.complete.find("CLUBCALC.ZIP*      100 Spreadsheet"));
  EXPECT_EQ(0u, written.newFiles.find("CLUBCALC.ZIP   OFFLINE Spreadsheet"));

  Written both = writeIn('B', listed);
  EXPECT_EQ(0u, both.complete.find("CLUBCALC.ZIP*      100 11/02/93 Spreadsheet"));
  EXPECT_EQ(0u, both.newFiles.find("CLUBCALC.ZIP   OFFLINE 11/02/93 Spreadsheet"));

  // A file that grew: both lists show a size, each its own.
  ListedEntry grown = clubCalc();
  grown.sizeBytes = 300'000;
  for (char mode : {'S', 'B'}) {
    Written sizes = writeIn(mode, grown);
    EXPECT_EQ(0u, sizes.complete.find("CLUBCALC.ZIP*  300,000 ")) << mode;
    EXPECT_EQ(0u, sizes.newFiles.find("CLUBCALC.ZIP   286,720 ")) << mode;
  }
}

TEST_F(EntryLines, DescriptionCuts) {
  struct Case {
    char mode;
    std::string description;
    std::string complete;
    std::string newFiles;
  };
  const std::string fifty6(56, 'x');
  const std::string name = "A       .ZIP";
  const Case cases[] = {
      // Exactly the limit: one line, no continuation.
      {'S', fifty6, name + "*      128 " + fifty6 + "\r\n",
       name + "       128 " + fifty6 + "\r\n"},
      // Limit + 1 is a final space: the continuation holds only blanks, in both lists.
      {'S', fifty6 + " ",
       name + "*      128 " + fifty6 + "\r\n" + std::string(23, ' ') + "\r\n",
       name + "       128 " + fifty6 + "\r\n" + std::string(23, ' ') + "\r\n"},
      // The only space in reach is the first character: the first line ends after the columns.
      {'D', " " + std::string(60, 'y'),
       name + "* 01/01/93 \r\n" + std::string(23, ' ') + std::string(60, 'y') + "\r\n",
       name + " 01/01/93 \r\n" + std::string(22, ' ') + std::string(60, 'y') + "\r\n"},
      {'N', " " + std::string(70, 'y'),
       name + "* \r\n" + std::string(14, ' ') + std::string(70, 'y') + "\r\n",
       name + " \r\n" + std::string(13, ' ') + std::string(70, 'y') + "\r\n"},
      // No space in reach: a hard cut at the limit, the rest lined up under the description.
      {'B', std::string(60, 'z'),
       name + "*      128 01/01/93 " + std::string(47, 'z') + "\r\n" +
           std::string(32, ' ') + std::string(13, 'z') + "\r\n",
       name + "       128 01/01/93 " + std::string(47, 'z') + "\r\n" +
           std::string(32, ' ') + std::string(13, 'z') + "\r\n"},
  };
  for (const Case& c : cases) {
    ListedEntry listed = listedOf({"a.zip", c.description, 1});
    Written written = writeIn(c.mode, listed);
    EXPECT_EQ(c.complete, written.complete) << c.mode << " '" << c.description << "'";
    EXPECT_EQ(c.newFiles, written.newFiles) << c.mode << " '" << c.description << "'";
  }
}

TEST_F(EntryLines, CutDescriptionAtTheLastSpaceInReach) {
  struct Case {
    std::string description;
    size_t limit;
    std::string kept;
    std::string rest;
  };
  const Case cases[] = {
      {kClubCalc, 56, "Spreadsheet templates for club accounts, members, dues",
       " and yearly report forms"},
      {kClubCalc, 47, "Spreadsheet templates for club accounts,",
       " members, dues and yearly report forms"},
      {std::string(10, 'a') + " b", 10, std::string(10, 'a'), " b"},
      {" abcdefghijkl", 10, "", " abcdefghijkl"},
      {"abcdefghijkl", 10, "abcdefghij", " kl"},
      {"abcdefghij k", 5, "abcde", " fghij k"},
  };
  for (const Case& c : cases) {
    DescriptionCut cut = cutDescription(c.description, c.limit);
    EXPECT_EQ(c.kept, cut.kept) << c.description;
    EXPECT_EQ(c.rest, (cut.blankBeforeRest ? " " : "") + std::string(cut.rest)) << c.description;
  }
  // Spaces at every distance from the limit, one or two of them, and none: the cut is always at
  // the last one in reach.
  for (size_t limit : {3, 7, 8, 9, 47, 56, 65}) {
    for (size_t first = 0; first <= 70; ++first) {
      for (size_t second : {first, first + 3, first + 9, size_t{71}}) {
        std::string description(72, 'x');
        if (first < 72) description[first] = ' ';
        if (second < 72) description[second] = ' ';
        size_t space = std::string_view(description).rfind(' ', limit);
        size_t at = space == std::string_view::npos ? limit : space;
        DescriptionCut cut = cutDescription(description, limit);
        ASSERT_EQ(cut.kept.size(), at) << limit << " " << first << " " << second;
        EXPECT_EQ(cut.blankBeforeRest, space == std::string_view::npos);
        EXPECT_EQ(cut.rest, std::string_view(description).substr(at));
      }
    }
  }
  // One that fits is kept whole, spaces and all.
  DescriptionCut whole = cutDescription("fits in ten", 11);
  EXPECT_EQ("fits in ten", whole.kept);
  EXPECT_TRUE(whole.rest.empty());
  EXPECT_FALSE(whole.blankBeforeRest);
}

TEST_F(EntryLines, WideSizesShortNamesAndOtherLetters) {
  // A confirmed size of 10,000,000 bytes is ten characters wide and pushes the line right.
  ListedEntry big = listedOf({"big.iso", "Disc image", 0});
  big.entrySize = 10'000'000;
  big.sizeBytes = 10000000;
  big.isNew = false;
  EXPECT_EQ("BIG     .ISO 10,000,000 Disc image\r\n", writeIn('S', big).complete);
  EXPECT_EQ("BIG     .ISO 10,000,000 01/01/93 Disc image\r\n", writeIn('B', big).complete);

  // A name shorter than 12 characters is written as stored.
  ListedEntry shortName = listedOf({"readme.1", "Notes", 1});
  Written written = writeIn('S', shortName);
  EXPECT_EQ("README  .1*      128 Notes\r\n", written.complete);
  EXPECT_EQ("README  .1       128 Notes\r\n", written.newFiles);

  // Any letter but D, S and B lays out as N.
  Written neither = writeIn('N', clubCalc());
  EXPECT_EQ(neither.complete, writeIn('X', clubCalc()).complete);
  EXPECT_EQ(neither.newFiles, writeIn('X', clubCalc()).newFiles);
  EXPECT_EQ(neither.complete, writeIn(' ', clubCalc()).complete);
}

// The cut is the lists' own: the record, which the directory update may yet write back, keeps
// its whole description. In a run of entries, one that fits its line after one that was cut gets
// no continuation of its own, nor anything of the one before.
TEST_F(EntryLines, TheCutLeavesTheEntryWholeAndEachEntryHasOnlyItsOwnLines) {
  options_.detailColumns = 'S';
  ListedEntry entries[3] = {clubCalc(), clubCalc(2240, "Short"), clubCalc()};
  TextWriter list;
  list.create("FILES.lst");
  CompleteList completeList(list, options_, "-");
  completeList.listEntries(entries);
  list.close();
  EXPECT_EQ(kClubCalc, entries[0].description());
  EXPECT_EQ(board::readText(dir_.file("FILES.lst")),
            "CLUBCALC.ZIP*  286,720 Spreadsheet templates for club accounts, members, dues\r\n"
            "                       and yearly report forms\r\n"
            "CLUBCALC.ZIP*  286,720 Short\r\n"
            "CLUBCALC.ZIP*  286,720 Spreadsheet templates for club accounts, members, dues\r\n"
            "                       and yearly report forms\r\n");
}

// The fields an output takes from a listed entry are the whole record's decode, read where the
// record holds them, whatever its bytes: a length beyond its room is the room.
TEST(ListedEntryFields, AreTheRecordsOwnWhereItHoldsThem) {
  for (size_t seed : {0, 1, 2, 255}) {
    std::array<uint8_t, kDirEntrySize> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 5 + 7 + seed);
    DirEntry whole;
    decodeDirEntry(bytes.data(), whole);
    ListedEntry listed;
    listed.record = bytes.data();
    EXPECT_EQ(listed.fileName(), whole.fileName.text()) << seed;
    EXPECT_EQ(listed.description(), whole.description.text()) << seed;
    EXPECT_EQ(listed.dateText(), whole.dateText.text()) << seed;
    EXPECT_EQ(listed.uploader(), whole.uploader.text()) << seed;
    EXPECT_EQ(listed.fileName().data(), reinterpret_cast<const char*>(bytes.data() + 1));
  }
}

}  // namespace
}  // namespace qx
