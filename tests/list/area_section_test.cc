// One area's section: the walk over its .DIR file with the skip rules, the new-file test, size
// confirmation and the directory update, damaged files, the count line and the run totals.
#include "list/area_section.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "host/dir_entry.h"
#include "host/dir_name.h"
#include "list/complete_list.h"
#include "list/list_fixture.h"
#include "list/new_files_list.h"
#include "list/request_list.h"
#include "platform/dos_error.h"
#include "platform/open_rules.h"
#include "platform/record_file.h"
#include "platform/text_writer.h"

namespace qx {
namespace {

using testing::ScopedWorkingDir;
using testing::TempDir;

constexpr const char* kDirPath = "AREA\\FILES.DIR";

/// An entry whose bytes beyond its texts, and whose fields no writer names, hold a pattern.
DirEntry patternedEntry(const board::EntrySpec& fields, uint8_t seed) {
  uint8_t bytes[kDirEntrySize];
  for (size_t i = 0; i < kDirEntrySize; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
  DirEntry entry;
  decodeDirEntry(bytes, entry);
  DirEntry plain = board::makeEntry(fields);
  entry.fileName.assign(plain.fileName.text());
  entry.description.assign(plain.description.text());
  entry.uploader.assign(plain.uploader.text());
  entry.dateText.assign(plain.dateText.text());
  entry.sizeBlocks = plain.sizeBlocks;
  entry.dayNumber = plain.dayNumber;
  entry.entryFlags = plain.entryFlags;
  return entry;
}

class AreaSection : public testing::ListFixture {
 protected:
  /// Lists the area of kDirPath, its files in AREA\, into the complete list (and the new-files
  /// list when `withNewList`).
  AreaResult list(bool withNewList = false) {
    return listInto(completeList_, newList(withNewList), nullptr, progress_, "AREA\\");
  }
  /// Lists the area of kDirPath, its files in `areaDir`, as the area pass does once it has
  /// written the area's headings: into `complete`, and into `newFiles` and `requests` (the
  /// complete form, which has begun the area) when given.
  AreaResult listInto(TextWriter& complete, TextWriter* newFiles, TextWriter* requests,
                      AreaProgress& progress, std::string_view areaDir) {
    CompleteList completeList(complete, options_, "-");
    std::vector<ListingOutput*> outputs{&completeList};
    std::optional<NewFilesList> newList;
    if (newFiles) outputs.push_back(&newList.emplace(*newFiles, options_, "-"));
    std::optional<RequestList> requestList;
    ListedArea area{1, "Area", areaDir};
    if (requests) {
      outputs.push_back(&requestList.emplace(*requests, 'C'));
      requestList->beginArea(area);  // the complete form writes nothing for it
    }
    RecordFile dirFile;
    dirFile.openOrThrow(kDirPath, kDirEntrySize, kOpenReadWrite, OpenRule::kRefuseLinks);
    AreaResult result = listArea(options_, outputs, progress, clock_, area, dirFile);
    for (ListingOutput* output : outputs) output->endArea(result);
    return result;
  }

  void writeDir(const std::vector<uint8_t>& bytes) {
    board::writeFile(dir_.file("AREA/FILES.DIR"), bytes);
  }
  void writeDir(const std::vector<board::EntrySpec>& entries) {
    writeDir(board::dirFileBytes(entries));
  }
  /// The .DIR file as it stands, read in one go (some of these files are large).
  std::vector<uint8_t> dirBytes() {
    std::string path = dir_.file("AREA/FILES.DIR");
    std::vector<uint8_t> bytes(std::filesystem::file_size(path));
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
  }
  void writeAreaFile(const std::string& name, size_t length) {
    board::writeFile(dir_.file("AREA/" + name), std::string(length, 'x'));
  }

  static std::string countLine(const std::string& count, const std::string& bytes) {
    std::string line = "**** File Count " + count + " For A Total of " + bytes + " Bytes ****";
    size_t n = 40 - line.size() / 2;
    return "\r\n" + std::string(n - 1, ' ') + line + "\r\n";
  }
  static board::EntrySpec entry(const char* name, uint16_t sizeBlocks, uint16_t dayNumber = 1,
                                uint8_t flags = 0) {
    return {name, std::string("About ") + name, sizeBlocks, "01/01/93", dayNumber, flags};
  }

  testing::RecordedProgress progress_;
};

TEST_F(AreaSection, EmptyAndHeaderOnlyFiles) {
  for (bool headerOnly : {false, true}) {
    TempDir dir;
    ScopedWorkingDir cwd(dir.path());
    board::writeFile(dir.file("AREA/FILES.DIR"),
                     headerOnly ? board::dirFileBytes(std::vector<board::EntrySpec>{})
                                : std::vector<uint8_t>{});
    TextWriter complete;
    complete.create("FILES.lst");
    AreaResult result = listInto(complete, nullptr, nullptr, progress_, "AREA\\");
    complete.close();
    EXPECT_EQ(countLine("0", "0"), board::readText(dir.file("FILES.lst"))) << headerOnly;
    EXPECT_EQ(0u, result.entriesListed);
    EXPECT_EQ(0, result.bytes);
  }
  EXPECT_TRUE(progress_.percents.empty());
  EXPECT_EQ(0, progress_.corruptAlarms);
}

TEST_F(AreaSection, CountLineAndTotals) {
  writeDir({entry("a.zip", 8), entry("b.zip", 160), entry("c.zip", 10'240)});
  AreaResult first = list();
  EXPECT_EQ(3u, first.entriesListed);
  EXPECT_EQ(1'332'224, first.bytes);
  AreaResult second = list();
  EXPECT_EQ(3u, second.entriesListed);
  EXPECT_EQ(1'332'224, second.bytes);

  std::string section = board::crlfLines({
                            "A       .ZIP  About a.zip",
                            "B       .ZIP  About b.zip",
                            "C       .ZIP  About c.zip",
                        }) +
                        "\r\n" + std::string(13, ' ') +
                        "**** File Count 3 For A Total of 1,332,224 Bytes ****\r\n";
  EXPECT_EQ(section + section, completeText());
}

TEST_F(AreaSection, SkipRulesAndCompleteRequestLines) {
  struct Case {
    char listOffline;
    char listNonValidated;
    std::vector<std::string> listed;
    const char* bytes;
  };
  // Offline entries listed get a request line too, and add nothing to the total.
  const Case cases[] = {
      {'N', 'N', {"ready.zip"}, "512"},
      {'Y', 'N', {"ready.zip", "gone.zip"}, "512"},
      {'N', 'Y', {"ready.zip", "newcomer.zip"}, "1,024"},
      {'Y', 'Y', {"ready.zip", "gone.zip", "newcomer.zip", "both.zip"}, "1,024"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ScopedWorkingDir cwd(dir.path());
    board::writeFile(dir.file("AREA/FILES.DIR"),
                     board::dirFileBytes({entry("ready.zip", 4), entry("gone.zip", 0),
                                          entry("newcomer.zip", 4, 1, kEntryNotValidated),
                                          entry("both.zip", 0, 1, kEntryNotValidated)}));
    options_.listOffline = c.listOffline == 'Y';
    options_.listNonValidated = c.listNonValidated == 'Y';
    TextWriter complete;
    TextWriter requests;
    complete.create("FILES.lst");
    requests.create("okfile.lst");
    AreaResult result =
        listInto(complete, nullptr, &requests, progress_, "C:\\FILES\\UTIL\\");
    complete.close();
    requests.close();

    std::vector<std::string> lines;
    std::string requestLines;
    for (const std::string& name : c.listed) {
      lines.push_back(toDirName(name) + "  About " + name);
      requestLines += "C:\\FILES\\UTIL\\" + nameOnDisk(toDirName(name)) + "\r\n";
    }
    std::string shown = std::string(1, c.listOffline) + c.listNonValidated;
    EXPECT_EQ(board::crlfLines(lines) + countLine(std::to_string(c.listed.size()), c.bytes),
              board::readText(dir.file("FILES.lst")))
        << shown;
    EXPECT_EQ(requestLines, board::readText(dir.file("okfile.lst"))) << shown;
    EXPECT_EQ(c.listed.size(), result.entriesListed) << shown;
  }
}

TEST_F(AreaSection, NewFilesByDayNumber) {
  options_.newDays = 7;
  writeDir({entry("today.zip", 1, kToday), entry("six.zip", 1, kToday - 6),
            entry("seven.zip", 1, kToday - 7), entry("future.zip", 1, kToday + 1),
            entry("ancient.zip", 1, 1)});
  list(true);
  EXPECT_EQ(board::crlfLines({
                "TODAY   .ZIP* About today.zip",
                "SIX     .ZIP* About six.zip",
                "SEVEN   .ZIP  About seven.zip",
                "FUTURE  .ZIP* About future.zip",
                "ANCIENT .ZIP  About ancient.zip",
            }) + countLine("5", "640"),
            completeText());
  EXPECT_EQ(board::crlfLines({
                "TODAY   .ZIP About today.zip",
                "SIX     .ZIP About six.zip",
                "FUTURE  .ZIP About future.zip",
            }),
            newText());
}

TEST_F(AreaSection, NewDaysWrapInSixteenBits) {
  // dayNumber + newDays is taken in 16 bits: an entry near the top wraps and is no longer new.
  options_.newDays = 10;
  writeDir({entry("wrapped.zip", 1, 65'530), entry("recent.zip", 1, kToday - 9),
            entry("older.zip", 1, kToday - 10)});
  list(true);
  EXPECT_EQ("RECENT  .ZIP About recent.zip\r\n", newText());
}

TEST_F(AreaSection, PartialRecordAlarmsOnceAndIsListed) {
  options_.detailColumns = 'B';
  std::vector<uint8_t> bytes = board::dirFileBytes(
      {{"first.zip", "The first", 3, "02/03/93", 1},
       {"second.zip", "Half of it", 5, "04/05/93", 1}});
  bytes.resize(kDirEntrySize * 2 + kDirEntrySize / 2);
  writeDir(bytes);
  list();
  EXPECT_EQ(1, progress_.corruptAlarms);
  // The half record's name and description, the size and date of the record before it.
  EXPECT_EQ(board::crlfLines({
                "FIRST   .ZIP       384 02/03/93 The first",
                "SECOND  .ZIP       384 02/03/93 Half of it",
            }) + countLine("2", "768"),
            completeText());
}

TEST_F(AreaSection, EveryCutOfTheFileIsHandled) {
  std::vector<uint8_t> whole = board::dirFileBytes({entry("one.zip", 1), entry("two.zip", 2)});
  for (size_t cut = 0; cut <= whole.size(); ++cut) {
    TempDir dir;
    ScopedWorkingDir cwd(dir.path());
    board::writeFile(dir.file("AREA/FILES.DIR"),
                     std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut)));
    options_.listOffline = true;
    testing::RecordedProgress progress;
    TextWriter complete;
    complete.create("FILES.lst");
    AreaResult result = listInto(complete, nullptr, nullptr, progress, "AREA\\");
    complete.close();
    size_t records = (cut + kDirEntrySize - 1) / kDirEntrySize;
    size_t entries = records > 0 ? records - 1 : 0;
    EXPECT_EQ(entries, result.entriesListed) << cut;
    EXPECT_EQ(cut % kDirEntrySize != 0 ? 1 : 0, progress.corruptAlarms) << cut;
    EXPECT_NE(std::string::npos,
              board::readText(dir.file("FILES.lst"))
                  .find("**** File Count " + std::to_string(entries) + " For"))
        << cut;
  }
}

TEST_F(AreaSection, SizeConfirmation) {
  options_.confirmSizes = true;
  options_.detailColumns = 'S';
  options_.newDays = 30;
  writeAreaFile("clubcalc.zip", 1000);  // found ignoring case
  // Measuring needs no write access: a read-only file is there all the same.
  writeAreaFile("LOCKED.ZIP", 500);
  std::filesystem::permissions(dir_.file("AREA/LOCKED.ZIP"),
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  // Only a regular file is measured: a FIFO is never opened, and counts as missing.
  ASSERT_EQ(std::system(("mkfifo " + dir_.file("AREA/PIPE.ZIP")).c_str()), 0);
  // A stored name reaching out of the area counts as missing, even where a file is found.
  board::writeFile(dir_.file("OUT.ZIP"), std::string(300, 'o'));
  DirEntry escaping = board::makeEntry(entry("x", 2, kToday));
  escaping.fileName.assign("..\\OUT.ZIP");
  std::vector<DirEntry> entries = {
      board::makeEntry(entry("clubcalc.zip", 8, kToday)),
      board::makeEntry(entry("missing.zip", 8, kToday)),
      board::makeEntry(entry("locked.zip", 4, kToday)),
      board::makeEntry(entry("pipe.zip", 4, kToday)),
      escaping,
  };
  writeDir(board::dirFileBytes(entries));
  std::vector<uint8_t> before = dirBytes();
  AreaResult result = list(true);

  EXPECT_EQ(board::crlfLines({
                "CLUBCALC.ZIP*    1,000 About clubcalc.zip",
                "MISSING .ZIP*  OFFLINE About missing.zip",
                "LOCKED  .ZIP*      500 About locked.zip",
                "PIPE    .ZIP*  OFFLINE About pipe.zip",
                "..\\OUT.ZIP*  OFFLINE About x",
            }) + countLine("5", "1,500"),
            completeText());
  // Only what was found reaches the new-files list, with its stored size.
  EXPECT_EQ(
      "CLUBCALC.ZIP     1,024 About clubcalc.zip\r\nLOCKED  .ZIP       512 About locked.zip\r\n",
      newText());
  EXPECT_EQ(1500, result.bytes);
  EXPECT_EQ(before, dirBytes());
}

TEST_F(AreaSection, DirectoryUpdateRewritesOnlyTheSizes) {
  options_.updateDir = true;
  options_.confirmSizes = true;
  options_.detailColumns = 'S';
  options_.newDays = 30;
  writeAreaFile("SMALL.TXT", 100);
  writeAreaFile("MEDIUM.ZIP", 1000);
  std::vector<DirEntry> entries = {
      patternedEntry(entry("small.txt", 5, kToday), 1),
      patternedEntry(entry("medium.zip", 1, kToday), 2),
      patternedEntry(entry("missing.zip", 9, kToday), 3),
      patternedEntry(entry("offline.zip", 0, kToday), 4),
  };
  writeDir(board::dirFileBytes(entries));
  std::vector<uint8_t> before = dirBytes();
  AreaResult result = list(true);

  EXPECT_EQ(board::crlfLines({
                "SMALL   .TXT*      100 About small.txt",
                "MEDIUM  .ZIP*    1,000 About medium.zip",
                "MISSING .ZIP*  OFFLINE About missing.zip",
            }) + countLine("3", "1,100"),
            completeText());
  // The new-files list shows the sizes as written back: 100 bytes are 0 whole blocks.
  EXPECT_EQ(board::crlfLines({
                "SMALL   .TXT   OFFLINE About small.txt",
                "MEDIUM  .ZIP       896 About medium.zip",
            }),
            newText());
  EXPECT_EQ(1100, result.bytes);

  std::vector<uint8_t> expected = before;
  auto setBlocks = [&](size_t record, uint16_t blocks) {
    writeWord(expected.data() + record * kDirEntrySize + dir_entry_offset::kSizeBlocks, blocks);
  };
  setBlocks(1, 0);
  setBlocks(2, 7);
  setBlocks(3, 0);
  EXPECT_EQ(expected, dirBytes());
}

// An area directory that holds nothing at all is taken for one not reached (a share not mounted
// tonight): nothing is written back, and it is named once. A directory holding anything is
// there, and the files it lacks are missing.
TEST_F(AreaSection, AnEmptyDirectoryIsNotReached) {
  options_.updateDir = true;
  options_.confirmSizes = true;
  options_.listOffline = true;
  struct Case {
    std::vector<std::string> onDisk;
    std::vector<uint16_t> blocksAfter;
    size_t unreachable;
  } const cases[] = {
      {{}, {3, 0, 5}, 1},
      {{"c.zip"}, {0, 0, 7}, 0},
      {{"a.zip"}, {7, 0, 0}, 0},
      // The list area on its first night holds its lists but not yet their archives.
      {{"other.zip"}, {0, 0, 0}, 0},
  };
  // The .DIR file in the board's data directory, the files on a share of their own.
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir_.file("SHARE"));
    std::filesystem::create_directories(dir_.file("SHARE"));
    writeDir({entry("a.zip", 3), entry("b.zip", 0), entry("c.zip", 5)});
    for (const std::string& name : c.onDisk)
      board::writeFile(dir_.file("SHARE/" + name), std::string(7 * 128, 'x'));
    progress_.unreachable.clear();
    listInto(completeList_, nullptr, nullptr, progress_, "SHARE\\");
    std::vector<uint8_t> after = dirBytes();
    for (size_t record = 1; record <= 3; ++record)
      EXPECT_EQ(c.blocksAfter[record - 1],
                readWord(after.data() + record * kDirEntrySize + dir_entry_offset::kSizeBlocks))
          << (c.onDisk.empty() ? "none" : c.onDisk[0]) << ", record " << record;
    EXPECT_EQ(c.unreachable, progress_.unreachable.size());
  }
}

// A link planted at the .DIR file after the area pass looked at it: the listing ends the run as
// for a .DIR file gone meanwhile, and writes no size into the file the link names.
TEST_F(AreaSection, DirectoryUpdateNeverWritesThroughALinkAtTheDirFile) {
  options_.updateDir = true;
  options_.confirmSizes = true;
  writeAreaFile("MEDIUM.ZIP", 1000);
  const std::vector<uint8_t> outside = board::dirFileBytes({entry("medium.zip", 1)});
  board::writeFile(dir_.file("outside.dat"), outside);
  std::filesystem::create_symlink(dir_.file("outside.dat"), dir_.file("AREA/FILES.DIR"));
  try {
    list();
    ADD_FAILURE() << "listed through the link";
  } catch (const IoError& error) {
    EXPECT_EQ(error.code(), kFileNotFound);
  }
  EXPECT_EQ(board::readFile(dir_.file("outside.dat")), outside);
}

TEST_F(AreaSection, DirectoryUpdateLeavesAPartialRecordAlone) {
  options_.updateDir = true;
  options_.confirmSizes = true;
  options_.listOffline = true;
  std::vector<uint8_t> bytes = board::dirFileBytes({entry("one.zip", 3), entry("two.zip", 3)});
  bytes.resize(kDirEntrySize * 2 + 60);
  writeDir(bytes);
  writeAreaFile("one.zip", 100);
  AreaResult result = list();
  std::vector<uint8_t> expected = bytes;
  writeWord(expected.data() + kDirEntrySize + dir_entry_offset::kSizeBlocks, 0);
  EXPECT_EQ(expected, dirBytes());
  EXPECT_EQ(2u, result.entriesListed);
}

TEST_F(AreaSection, APartialRecordIsCompletedFromTheRecordBeforeItAsRead) {
  // The record before it had its size written back; the partial one still takes the size that
  // record had when it was read, which the new-files list shows.
  options_.updateDir = true;
  options_.confirmSizes = true;
  options_.listOffline = true;
  options_.detailColumns = 'S';
  options_.newDays = 30;
  std::vector<uint8_t> bytes =
      board::dirFileBytes({entry("one.zip", 3, kToday), entry("two.zip", 5, kToday)});
  bytes.resize(kDirEntrySize * 2 + 60);
  writeDir(bytes);
  list(true);
  EXPECT_EQ(board::crlfLines({
                "ONE     .ZIP   OFFLINE About one.zip",
                "TWO     .ZIP       384 About two.zip",
            }),
            newText());
}

TEST_F(AreaSection, DirectoryUpdateBeyondSixteenBitsOfRecords) {
  // More entries than a 16-bit index can count: each rewrite still lands on its own record, and
  // the header is never overwritten.
  options_.updateDir = true;
  options_.confirmSizes = true;
  constexpr size_t kEntries = 65'537;
  std::vector<board::EntrySpec> entries(kEntries, entry("gone.zip", 1));
  entries.back() = entry("last.zip", 2);
  // Only the last file is on the disk: every size before it is held until it is found.
  writeAreaFile("last.zip", 100);
  std::vector<uint8_t> before = board::dirFileBytes(entries);
  writeDir(before);
  AreaResult result = list();

  std::vector<uint8_t> after = dirBytes();
  ASSERT_EQ(before.size(), after.size());
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + kDirEntrySize, after.begin()));
  for (size_t record = 1; record <= kEntries; ++record)
    ASSERT_EQ(0, readWord(after.data() + record * kDirEntrySize + dir_entry_offset::kSizeBlocks))
        << record;
  EXPECT_EQ(kEntries, result.entriesListed);
}

// The task bar counts the listed entries against every record of the file, the header
// included: the first listed entry shows 1 / N, skipped entries move nothing, and the bar never
// reaches 100 by itself (the run finishes it once the area is done). Without sizes to confirm it
// is told at most once a run of 32 entries, each a microsecond's work; with them, where each
// entry may wait for the disk, every entry moves it.
TEST_F(AreaSection, TheTaskBarCountsListedEntriesAgainstEveryRecord) {
  // 100 records: the header, then 99 entries of which every other one is offline.
  std::vector<std::string> names;
  for (int i = 0; i < 99; ++i) names.push_back("f" + std::to_string(i) + ".zip");
  std::vector<board::EntrySpec> entries;
  for (int i = 0; i < 99; ++i)
    entries.push_back(entry(names[static_cast<size_t>(i)].c_str(), i % 2 == 0 ? 1 : 0));
  writeDir(entries);
  list();
  EXPECT_EQ(progress_.percents, (std::vector<double>{1, 33}));

  progress_.percents.clear();
  options_.confirmSizes = true;
  list();
  ASSERT_EQ(progress_.percents.size(), 50u);
  for (size_t i = 0; i < progress_.percents.size(); ++i)
    EXPECT_DOUBLE_EQ(progress_.percents[i], static_cast<double>(i + 1)) << i;
}

// A large area tells the bar of its count in steps of a hundredth of the file: never further from
// the count than that, and so no whole percentage is skipped.
TEST_F(AreaSection, ALargeAreaMovesTheTaskBarInSmallStepsOnly) {
  constexpr size_t kEntries = 20000;
  std::vector<std::string> names;
  for (size_t i = 0; i < kEntries; ++i) names.push_back("f" + std::to_string(i) + ".zip");
  std::vector<board::EntrySpec> entries;
  for (const std::string& name : names) entries.push_back(entry(name.c_str(), 1));
  writeDir(entries);
  list();
  const std::vector<double>& percents = progress_.percents;
  // About 100 times: a step is a whole number of records, 200 of these 20,001.
  EXPECT_LE(percents.size(), 20001u / 200 + 1);
  EXPECT_GE(percents.size(), 100u);
  const double step = 100.0 * 200 / (kEntries + 1);
  for (size_t i = 1; i < percents.size(); ++i) EXPECT_LE(percents[i] - percents[i - 1], step + 1e-9);
  ASSERT_FALSE(percents.empty());
  EXPECT_GE(percents.back(), 100.0 - step - 1e-9);
}

}  // namespace
}  // namespace qx
