// The list area lookup and the refresh of the list archive's entries, on boards in a temporary
// directory: which records are rewritten, which bytes change, and when the run must end.
#include "maint/list_entry_refresh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "board/board_writer.h"
#include "host/dir_entry.h"
#include "platform/platform.h"
#include "run/run_state.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
using board::AreaSpec;
using board::EntrySpec;

TEST(ListEntryName, IsTheDirFormOfTheArchiveName) {
  EXPECT_EQ(listEntryName("files", "ZIP"), "FILES   .ZIP");
  EXPECT_EQ(listEntryName("NEWFILES", "ARJ"), "NEWFILES.ARJ");
  EXPECT_EQ(listEntryName("Ab1", "NO"), "AB1     .NO");
  EXPECT_EQ(listEntryName("x", ""), "X       .");
}

AreaSpec area(const std::string& dirName, const std::string& filePath) {
  AreaSpec fields;
  fields.title = "Area " + dirName;
  fields.dirName = dirName;
  fields.filePath = filePath;
  return fields;
}

/// 15 June 1993, day 3088.
constexpr DateTime kToday{1993, 6, 15, 2, 10, 30, 0, 0};

class ListEntryRefresh : public ::testing::Test {
 protected:
  ListEntryRefresh() : cwd_(dir_.path()), run_(console_) {
    setClockForTesting(&kToday);
    console_.setPausesRecordedOnly(true);
    run_.system.dataPath = "DATA\\";
    run_.system.sharedDataPath = "SHARED\\";
    fs::create_directories(dir_.path() / "DATA");
    fs::create_directories(dir_.path() / "SHARED");
    fs::create_directories(dir_.path() / "LISTS");
    run_.options.listName = "FILES";
    run_.options.newListName = "NEWFILES";
    run_.options.compression = "ZIP";
    run_.options.refreshListEntry = 'Y';
    run_.options.makeNewList = 'N';
    run_.listAreaDirFile = "LISTS\\LISTS.DIR";
  }
  ~ListEntryRefresh() override { setClockForTesting(nullptr); }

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
    decodeDirEntry(before.data() + index * kDirEntrySize, entry);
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
  static int errorCode(const std::function<void()>& step) {
    try {
      step();
    } catch (const IoError& error) {
      return error.code();
    }
    return 0;
  }

  testing::TempDir dir_;
  testing::ScopedWorkingDir cwd_;
  Console console_;
  RunState run_;
};

TEST_F(ListEntryRefresh, FindsTheLastAreaOfTheListAreaName) {
  writeTable({area("LISTS", "FIRST\\"), area("OTHER", "OTHER\\"), area("LISTS", "SECOND\\"),
              area("lists", "LOWER\\")});
  run_.options.listAreaName = "LISTS";
  run_.currentAreaDir = "LOWER\\";
  findListArea(run_);
  EXPECT_EQ(run_.listAreaDir, "SECOND");
  EXPECT_EQ(run_.listAreaDirFile, "SECOND\\LISTS.DIR");
  EXPECT_EQ(run_.currentAreaDir, "SECOND\\");
}

TEST_F(ListEntryRefresh, PrefixesOfTheListAreaNamePlaceItsDirFile) {
  struct Case {
    std::string listAreaName;
    std::string dirFile;
  } const cases[] = {
      {"@NEWLIST", "DATA\\NEWLIST.DIR"},
      {"`NEWLIST", "SHARED\\NEWLIST.DIR"},
      {"@`NEWLST", "SHARED\\NEWLST.DIR"},
      {"NEWLIST", "UP\\NEWLIST.DIR"},
  };
  for (const Case& c : cases) {
    writeTable({area(c.listAreaName, "UP\\"), area("LAST", "LAST\\")});
    run_.options.listAreaName = c.listAreaName;
    findListArea(run_);
    EXPECT_EQ(run_.listAreaDir, "UP") << c.listAreaName;
    EXPECT_EQ(run_.listAreaDirFile, c.dirFile) << c.listAreaName;
  }
}

TEST_F(ListEntryRefresh, WithoutAMatchingAreaTheLastAreaOfThePassIsUsed) {
  writeTable({area("ONE", "ONE\\"), area("LAST", "C:\\BBS\\LAST\\")});
  run_.options.listAreaName = "NOWHERE";
  run_.currentAreaDir = "C:\\BBS\\LAST\\";
  findListArea(run_);
  EXPECT_EQ(run_.listAreaDir, "C:\\BBS\\LAST");
  EXPECT_EQ(run_.listAreaDirFile, "C:\\BBS\\LAST\\NOWHERE.DIR");

  // A directory stored without its backslash keeps every letter.
  run_.currentAreaDir = "LAST";
  findListArea(run_);
  EXPECT_EQ(run_.listAreaDir, "LAST");
  EXPECT_EQ(run_.listAreaDirFile, "LAST\\NOWHERE.DIR");
}

TEST_F(ListEntryRefresh, AMultiuserBoardsTableIsInTheSharedDirectory) {
  run_.system.multiuser = 1;
  writeTable({area("LISTS", "SHAREDLISTS\\")}, "SHARED/Fboards.dat");
  writeTable({area("LISTS", "WRONG\\")});
  run_.options.listAreaName = "LISTS";
  findListArea(run_);
  EXPECT_EQ(run_.listAreaDir, "SHAREDLISTS");
}

TEST_F(ListEntryRefresh, EveryCutOfTheAreaTableIsHandled) {
  std::vector<uint8_t> whole = board::areaTableBytes({area("LISTS", "A\\"), area("B", "B\\")});
  run_.options.listAreaName = "LISTS";
  for (size_t cut = 0; cut <= whole.size(); ++cut) {
    board::writeFile(host("DATA/fboards.dat"),
                     std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut)));
    run_.currentAreaDir = "B\\";
    int code = errorCode([&] { findListArea(run_); });
    EXPECT_EQ(code, cut % kAreaRecordSize == 0 ? 0 : kReadPastEnd) << cut;
    if (code == 0) {
      EXPECT_EQ(run_.listAreaDir, cut == 0 ? "B" : "A") << cut;
    }
  }
  fs::remove(host("DATA/fboards.dat"));
  EXPECT_EQ(errorCode([&] { findListArea(run_); }), kFileNotFound);
}

TEST_F(ListEntryRefresh, RewritesEveryEntryOfTheArchiveNameInPlace) {
  std::vector<std::string> names(9, "OTHER   .ZIP");
  names[2] = "FILES   .ZIP";  // record 3
  names[6] = "FILES   .ZIP";  // record 7
  names[4] = "files   .zip";  // another case: not the archive's entry
  names[5] = "FILES.ZIP";     // not in .DIR form
  std::vector<uint8_t> before = writeListDir(names);
  makeArchive("files.zip", 10000);

  refreshListEntries(run_);

  std::vector<uint8_t> after = listDirBytes();
  ASSERT_EQ(after.size(), before.size());
  for (size_t index = 0; index < 10; ++index) {
    if (index == 3 || index == 7) {
      EXPECT_EQ(recordOf(after, index), refreshed(before, index, 78)) << index;
    } else {
      EXPECT_EQ(recordOf(after, index), recordOf(before, index)) << index;
    }
  }
}

TEST_F(ListEntryRefresh, TheNewFilesArchiveIsRefreshedOnlyWithTheNewList) {
  std::vector<std::string> names = {"FILES   .ARJ", "NEWFILES.ARJ"};
  run_.options.compression = "ARJ";
  makeArchive("FILES.arj", 1280);
  makeArchive("NEWFILES.arj", 256);
  for (char makeNewList : {'N', 'Y'}) {
    std::vector<uint8_t> before = writeListDir(names);
    run_.options.makeNewList = makeNewList;
    refreshListEntries(run_);
    std::vector<uint8_t> after = listDirBytes();
    EXPECT_EQ(recordOf(after, 1), refreshed(before, 1, 10));
    EXPECT_EQ(recordOf(after, 2),
              makeNewList == 'Y' ? refreshed(before, 2, 2) : recordOf(before, 2));
  }
}

TEST_F(ListEntryRefresh, WithoutRefreshNothingChangesButTheDirFileMustExist) {
  run_.options.refreshListEntry = 'N';
  std::vector<uint8_t> before = writeListDir({"FILES   .ZIP"});
  makeArchive("FILES.zip", 10000);
  EXPECT_EQ(errorCode([&] { refreshListEntries(run_); }), 0);
  EXPECT_EQ(listDirBytes(), before);

  fs::remove(host("LISTS/LISTS.DIR"));
  EXPECT_EQ(errorCode([&] { refreshListEntries(run_); }), kFileNotFound);
  EXPECT_FALSE(fs::exists(host("LISTS/LISTS.DIR")));
}

TEST_F(ListEntryRefresh, AMissingArchiveEndsTheRunOnlyWhenAnEntryNamesIt) {
  writeListDir({"OTHER   .ZIP"});
  EXPECT_EQ(errorCode([&] { refreshListEntries(run_); }), 0);

  std::vector<uint8_t> before = writeListDir({"OTHER   .ZIP", "FILES   .ZIP"});
  EXPECT_EQ(errorCode([&] { refreshListEntries(run_); }), kFileNotFound);
  EXPECT_EQ(listDirBytes(), before);

  // No archiver ran: there is no archive for the entry of that name either.
  run_.options.compression = "NO";
  before = writeListDir({"FILES   .NO"});
  EXPECT_EQ(errorCode([&] { refreshListEntries(run_); }), kFileNotFound);
  EXPECT_EQ(listDirBytes(), before);
}

TEST_F(ListEntryRefresh, AnArchiveOfSixtyFourKilobytesOrMoreKeepsTheLowBitsOfItsBlocks) {
  std::vector<uint8_t> before = writeListDir({"FILES   .ZIP"});
  makeArchive("FILES.zip", 65538u * 128 + 127);
  refreshListEntries(run_);
  EXPECT_EQ(recordBytes(1), refreshed(before, 1, 2));
}

TEST_F(ListEntryRefresh, EveryCutOfTheDirFileIsHandledAndItsTailKept) {
  std::vector<uint8_t> whole = writeListDir({"FILES   .ZIP", "OTHER   .ZIP", "FILES   .ZIP"});
  makeArchive("FILES.zip", 1280);
  for (size_t cut = 0; cut <= whole.size(); ++cut) {
    std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<long>(cut));
    board::writeFile(host("LISTS/LISTS.DIR"), part);
    ASSERT_EQ(errorCode([&] { refreshListEntries(run_); }), 0) << cut;
    std::vector<uint8_t> after = listDirBytes();
    ASSERT_EQ(after.size(), cut);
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
