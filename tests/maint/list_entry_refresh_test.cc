// The list area lookup and the refresh of the list archive's entries, on boards in a temporary
// directory: which records are rewritten, which bytes change, and when the run must end.
#include "maint/list_entry_refresh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "board/board_writer.h"
#include "host/area_record.h"
#include "host/dir_entry.h"
#include "host/system_record.h"
#include "platform/clock.h"
#include "platform/dos_error.h"
#include "platform/open_rules.h"
#include "platform/record_file.h"
#include "support/fixed_clock.h"
#include "support/io_error_code.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
using testing::ioErrorCode;
using board::AreaSpec;
using board::EntrySpec;

// Each test writes small board files into a fresh working directory, runs the lookup or the
// refresh through the fixture, and compares paths, error codes or raw record bytes. The lookup
// reads an area table and yields a ListArea; the refresh opens LISTS\LISTS.DIR and takes sizes
// from archives in the working directory itself. The two are tested apart, so no lookup result is
// passed to a refresh. The multiuser flag and the compression must be set before the call that
// uses them.
AreaSpec area(const std::string& dirName, const std::string& filePath) {
  AreaSpec fields;
  fields.title = "Area " + dirName;
  fields.dirName = dirName;
  fields.filePath = filePath;
  return fields;
}

/// 15 June 1993, day 3088.
constexpr DateTime kToday{1993, 6, 15, 2, 10, 30, 0};

class ListEntryRefresh : public ::testing::Test {
 protected:
  // The paths in the system record are relative and end in a backslash; they lead into the
  // temporary directory only because cwd_ has made it the working directory.
  ListEntryRefresh() : cwd_(dir_.path()) {
    system_.dataPath = "DATA\\";
    system_.sharedDataPath = "SHARED\\";
    fs::create_directories(dir_.path() / "DATA");
    fs::create_directories(dir_.path() / "SHARED");
    fs::create_directories(dir_.path() / "LISTS");
  }

  /// The list area named `listAreaName` in the board's table; `fallbackDir` is the directory of
  /// the area the pass read last.
  ListArea find(const std::string& listAreaName, const std::string& fallbackDir = "") {
    return findListArea(areaTablePath(system_), listAreaName, fallbackDir, system_);
  }
  /// Refreshes the entries of the archives of `listNames` in LISTS\LISTS.DIR.
  void refresh(const std::vector<std::string>& listNames = {"FILES"}) {
    RecordFile dir;
    openListDirFile(dir, "LISTS\\LISTS.DIR", OpenRule::kRefuseLinks);
    std::vector<ListArchive> archives;
    // The file name is relative to the working directory, not to LISTS: with the default
    // compression, FILES gives FILES.ZIP beside the LISTS directory.
    for (const std::string& name : listNames) archives.push_back({name, name + "." + compression_});
    refreshListEntries(dir, compression_, archives, clock_);
    dir.close();
  }

  std::string host(const std::string& relative) const { return (dir_.path() / relative).string(); }

  void writeTable(const std::vector<AreaSpec>& areas,
                  const std::string& name = "DATA/fboards.dat") {
    board::writeFile(host(name), board::areaTableBytes(areas));
  }
  std::vector<uint8_t> listDirBytes() const { return board::readFile(host("LISTS/LISTS.DIR")); }
  std::vector<uint8_t> recordBytes(size_t index) const {
    std::vector<uint8_t> bytes = listDirBytes();
    auto begin = bytes.begin() + static_cast<long>(index * kDirEntrySize);
    return std::vector<uint8_t>(begin, begin + kDirEntrySize);
  }
  /// Ten records: the header and nine entries, each with bytes beyond its texts' lengths and in
  /// the fields the refresh leaves alone, so that a change to any of them shows.
  std::vector<uint8_t> writeListDir(const std::vector<std::string>& names) {
    std::vector<DirEntry> records;
    for (size_t i = 0; i < names.size(); ++i) {
      DirEntry entry = board::makeEntry({"X.ZIP", "Description " + std::to_string(i), 10});
      // The fill comes before assign, so that the characters after the name's end stay '~' and a
      // rewrite that blanks them would show.
      entry.fileName.chars.fill('~');
      entry.fileName.assign(names[i]);
      entry.dateText.chars.fill('#');
      entry.dateText.assign("1/2/90");
      entry.hostWord = 0xBEEF;
      entry.hostByte = 0x5A;
      entry.entryFlags = 0x80;
      entry.tailByte = 0xA5;
      records.push_back(entry);
    }
    std::vector<uint8_t> bytes = board::dirFileBytes(records);
    board::writeFile(host("LISTS/LISTS.DIR"), bytes);
    return bytes;
  }
  /// What a refreshed record holds: today's date and `blocks`, every other byte as it was.
  static std::vector<uint8_t> refreshed(const std::vector<uint8_t>& before, size_t index,
                                        uint16_t blocks) {
    DirEntry entry;
    // Starting from the old bytes carries the filler and the host's fields into the expected
    // record, so a byte comparison covers them as well.
    decodeDirEntry(before.data() + index * kDirEntrySize, entry);
    // Text and day number are literals for kToday; a change of that date has to be made here too.
    entry.dateText.assign("06/15/93");
    entry.dayNumber = 3088;
    entry.sizeBlocks = blocks;
    std::vector<uint8_t> bytes(kDirEntrySize);
    encodeDirEntry(entry, bytes.data());
    return bytes;
  }
  static std::vector<uint8_t> recordOf(const std::vector<uint8_t>& bytes, size_t index) {
    auto begin = bytes.begin() + static_cast<long>(index * kDirEntrySize);
    return std::vector<uint8_t>(begin, begin + kDirEntrySize);
  }
  void makeArchive(const std::string& name, uintmax_t size) {
    board::writeFile(host(name), "");
    fs::resize_file(host(name), size);
  }

  // Declared before cwd_, which takes its path: members are built in this order and destroyed in
  // reverse.
  testing::TempDir dir_;
  testing::ScopedWorkingDir cwd_;
  testing::FixedClock clock_{kToday};
  SystemRecord system_;
  std::string compression_ = "ZIP";
};

// Two areas match and the later one wins. The area "lists" differs in case only and does not
// match; were it or the fallback taken, dir would be LOWER.
TEST_F(ListEntryRefresh, FindsTheLastAreaOfTheListAreaName) {
  writeTable({area("LISTS", "FIRST\\"), area("OTHER", "OTHER\\"), area("LISTS", "SECOND\\"),
              area("lists", "LOWER\\")});
  ListArea found = find("LISTS", "LOWER\\");
  EXPECT_EQ(found.dir, "SECOND");
  EXPECT_EQ(found.dirFile, "SECOND\\LISTS.DIR");
}

// The mark in front decides where the .DIR file lies and is dropped from its name: @ gives the
// data directory, ` the shared one, and with both the shared one is taken. The area is matched by
// the name with its marks, and its own directory stays UP whatever the mark.
TEST_F(ListEntryRefresh, PrefixesOfTheListAreaNamePlaceItsDirFile) {
  // Only in the list area itself, where callers may write, is a link at the .DIR file refused.
  struct Case {
    std::string listAreaName;
    std::string dirFile;
    OpenRule dirFileRule;
  } const cases[] = {
      {"@NEWLIST", "DATA\\NEWLIST.DIR", OpenRule::kFollowLinks},
      {"`NEWLIST", "SHARED\\NEWLIST.DIR", OpenRule::kFollowLinks},
      {"@`NEWLST", "SHARED\\NEWLST.DIR", OpenRule::kFollowLinks},
      {"NEWLIST", "UP\\NEWLIST.DIR", OpenRule::kRefuseLinks},
  };
  for (const Case& c : cases) {
    writeTable({area(c.listAreaName, "UP\\"), area("LAST", "LAST\\")});
    ListArea found = find(c.listAreaName);
    EXPECT_EQ(found.dir, "UP") << c.listAreaName;
    EXPECT_EQ(found.dirFile, c.dirFile) << c.listAreaName;
    EXPECT_EQ(found.dirFileRule, c.dirFileRule) << c.listAreaName;
  }
}

TEST_F(ListEntryRefresh, WithoutAMatchingAreaTheLastAreaOfThePassIsUsed) {
  writeTable({area("ONE", "ONE\\"), area("LAST", "C:\\BBS\\LAST\\")});
  // The name looked for still gives the .DIR file its name, while the directory comes from the
  // caller's fallback less its closing backslash.
  ListArea found = find("NOWHERE", "C:\\BBS\\LAST\\");
  EXPECT_EQ(found.dir, "C:\\BBS\\LAST");
  EXPECT_EQ(found.dirFile, "C:\\BBS\\LAST\\NOWHERE.DIR");

  // A directory stored without its backslash keeps every letter.
  found = find("NOWHERE", "LAST");
  EXPECT_EQ(found.dir, "LAST");
  EXPECT_EQ(found.dirFile, "LAST\\NOWHERE.DIR");
}

TEST_F(ListEntryRefresh, AMultiuserBoardsTableIsInTheSharedDirectory) {
  system_.multiuser = 1;
  writeTable({area("LISTS", "SHAREDLISTS\\")}, "SHARED/Fboards.dat");
  writeTable({area("LISTS", "WRONG\\")});
  EXPECT_EQ(find("LISTS").dir, "SHAREDLISTS");
}

TEST_F(ListEntryRefresh, EveryCutOfTheAreaTableIsHandled) {
  std::vector<uint8_t> whole = board::areaTableBytes({area("LISTS", "A\\"), area("B", "B\\")});
  for (size_t cut = 0; cut <= whole.size(); ++cut) {
    board::writeFile(host("DATA/fboards.dat"),
                     std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut)));
    ListArea found;
    int code = ioErrorCode([&] { found = find("LISTS", "B\\"); });
    // A table is accepted only when it ends between records. One byte past the first record is an
    // error although LISTS has matched by then: a later match would win, so the table is read on
    // to its end.
    EXPECT_EQ(code, cut % kAreaRecordSize == 0 ? 0 : kReadPastEnd) << cut;
    if (code == 0) {
      // An empty table is no error: without records nothing matches and the fallback B is used.
      // From one whole record on, LISTS is found in A.
      EXPECT_EQ(found.dir, cut == 0 ? "B" : "A") << cut;
    }
  }
  fs::remove(host("DATA/fboards.dat"));
  EXPECT_EQ(ioErrorCode([&] { find("LISTS"); }), kFileNotFound);
}

TEST_F(ListEntryRefresh, RewritesEveryEntryOfTheArchiveNameInPlace) {
  std::vector<std::string> names(9, "OTHER   .ZIP");
  names[2] = "FILES   .ZIP";  // record 3
  names[6] = "FILES   .ZIP";  // record 7
  names[4] = "files   .zip";  // another case: not the archive's entry
  names[5] = "FILES.ZIP";     // not in .DIR form
  std::vector<uint8_t> before = writeListDir(names);
  // The file's name is in lower case while the refresh asks for FILES.ZIP: on disk case does not
  // count, in the entries it does.
  makeArchive("files.zip", 10000);

  refresh();

  std::vector<uint8_t> after = listDirBytes();
  ASSERT_EQ(after.size(), before.size());
  for (size_t index = 0; index < 10; ++index) {
    if (index == 3 || index == 7) {
      // 10000 bytes are 78 whole blocks of 128 with 16 bytes over, and those are not counted.
      EXPECT_EQ(recordOf(after, index), refreshed(before, index, 78)) << index;
    } else {
      EXPECT_EQ(recordOf(after, index), recordOf(before, index)) << index;
    }
  }
}

TEST_F(ListEntryRefresh, TheNewFilesArchiveIsRefreshedOnlyWithTheNewList) {
  std::vector<std::string> names = {"FILES   .ARJ", "NEWFILES.ARJ"};
  compression_ = "ARJ";
  makeArchive("FILES.arj", 1280);
  // This archive is there in both rounds, so it is the list of names passed in, not the file's
  // presence, that decides whether record 2 changes. 256 bytes are 2 blocks.
  makeArchive("NEWFILES.arj", 256);
  for (bool withNewList : {false, true}) {
    std::vector<uint8_t> before = writeListDir(names);
    refresh(withNewList ? std::vector<std::string>{"FILES", "NEWFILES"}
                        : std::vector<std::string>{"FILES"});
    std::vector<uint8_t> after = listDirBytes();
    EXPECT_EQ(recordOf(after, 1), refreshed(before, 1, 10));
    EXPECT_EQ(recordOf(after, 2), withNewList ? refreshed(before, 2, 2) : recordOf(before, 2));
  }
}

TEST_F(ListEntryRefresh, WithoutRefreshNothingChangesButTheDirFileMustExist) {
  std::vector<uint8_t> before = writeListDir({"FILES   .ZIP"});
  makeArchive("FILES.zip", 10000);
  // The empty braces pass an empty vector; they do not stand for the default argument FILES.
  EXPECT_EQ(ioErrorCode([&] { refresh({}); }), 0);
  EXPECT_EQ(listDirBytes(), before);

  fs::remove(host("LISTS/LISTS.DIR"));
  // The file is opened even when there is nothing to refresh, which is where the error comes from.
  EXPECT_EQ(ioErrorCode([&] { refresh({}); }), kFileNotFound);
  EXPECT_FALSE(fs::exists(host("LISTS/LISTS.DIR")));
}

// Callers who can write the list area may plant a link at its .DIR file: the refresh takes it for
// a missing one, and the file the link names keeps its entries as they were.
TEST_F(ListEntryRefresh, ALinkAtTheDirFileIsNeverRewritten) {
  std::vector<uint8_t> outside = writeListDir({"FILES   .ZIP"});
  fs::rename(host("LISTS/LISTS.DIR"), host("outside.dat"));
  fs::create_symlink(host("outside.dat"), host("LISTS/LISTS.DIR"));
  // With the archive in place, the error below can only come from the link, not from a failed
  // measurement.
  makeArchive("FILES.zip", 10000);
  EXPECT_EQ(ioErrorCode([&] { refresh(); }), kFileNotFound);
  EXPECT_EQ(board::readFile(host("outside.dat")), outside);
}

TEST_F(ListEntryRefresh, AMissingArchiveEndsTheRunOnlyWhenAnEntryNamesIt) {
  writeListDir({"OTHER   .ZIP"});
  // The archive is needed only once an entry names it, so its absence does no harm here.
  EXPECT_EQ(ioErrorCode([&] { refresh(); }), 0);

  std::vector<uint8_t> before = writeListDir({"OTHER   .ZIP", "FILES   .ZIP"});
  EXPECT_EQ(ioErrorCode([&] { refresh(); }), kFileNotFound);
  // The error leaves no byte changed: the entry keeps its old date and size.
  EXPECT_EQ(listDirBytes(), before);

  // No archiver ran: there is no archive for the entry of that name either.
  compression_ = "NO";
  before = writeListDir({"FILES   .NO"});
  EXPECT_EQ(ioErrorCode([&] { refresh(); }), kFileNotFound);
  EXPECT_EQ(listDirBytes(), before);
}

// Measuring the archive needs no write access: a read-only one gets its entry refreshed too.
TEST_F(ListEntryRefresh, AReadOnlyArchiveIsMeasuredAsAnyOther) {
  std::vector<uint8_t> before = writeListDir({"FILES   .ZIP"});
  makeArchive("FILES.zip", 1280);
  fs::permissions(host("FILES.zip"),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(ioErrorCode([&] { refresh(); }), 0);
  EXPECT_EQ(recordBytes(1), refreshed(before, 1, 10));
}

TEST_F(ListEntryRefresh, AnArchiveOfSixtyFourKilobytesOrMoreKeepsTheLowBitsOfItsBlocks) {
  std::vector<uint8_t> before = writeListDir({"FILES   .ZIP"});
  // 65538 whole blocks and 127 bytes over: the rest is dropped, and 65538 less 65536 leaves 2 in
  // the 16-bit field.
  makeArchive("FILES.zip", 65538u * 128 + 127);
  refresh();
  EXPECT_EQ(recordBytes(1), refreshed(before, 1, 2));
}

TEST_F(ListEntryRefresh, EveryCutOfTheDirFileIsHandledAndItsTailKept) {
  std::vector<uint8_t> whole = writeListDir({"FILES   .ZIP", "OTHER   .ZIP", "FILES   .ZIP"});
  makeArchive("FILES.zip", 1280);
  for (size_t cut = 0; cut <= whole.size(); ++cut) {
    std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<long>(cut));
    // Each round starts from the bytes written before any refresh, so what one cut changed cannot
    // hide in the next.
    board::writeFile(host("LISTS/LISTS.DIR"), part);
    ASSERT_EQ(ioErrorCode([&] { refresh(); }), 0) << cut;
    std::vector<uint8_t> after = listDirBytes();
    ASSERT_EQ(after.size(), cut);
    // A cut five bytes into record 3 gives three whole records: 0 and 2 stay, 1 is refreshed, and
    // the five bytes left are checked after the loop.
    size_t records = cut / kDirEntrySize;
    for (size_t index = 0; index < records; ++index) {
      bool named = index == 1 || index == 3;
      EXPECT_EQ(recordOf(after, index),
                named ? refreshed(whole, index, 10) : recordOf(whole, index))
          << cut << " " << index;
    }
    long tail = static_cast<long>(records * kDirEntrySize);
    EXPECT_TRUE(std::equal(after.begin() + tail, after.end(), part.begin() + tail)) << cut;
  }
}

}  // namespace
}  // namespace qx
