// The .DIR file as a whole: records rewritten only while they are still the entry a run read.
#include "host/dir_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "board/board_writer.h"
#include "host/dir_name.h"
#include "platform/record_file.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

// Another node may have rewritten, packed or cut the file since the run read a record: only a
// whole record that still names the file counts, and its bytes are the ones the file holds now.
TEST(DirFile, AnEntryIsTakenAgainOnlyWhileItStillNamesTheFile) {
  testing::TempDir dir;
  testing::ScopedWorkingDir cwd(dir.path());
  std::vector<uint8_t> bytes = board::dirFileBytes(std::vector<board::EntrySpec>{
      {"one.zip", "First", 3}, {"two.zip", "Second", 4}});
  bytes.resize(bytes.size() + 40);  // a record cut short at the end
  board::writeFile((dir.path() / "AREA.DIR").string(), bytes);

  RecordFile file;
  ASSERT_EQ(file.open("AREA.DIR", kDirEntrySize, kOpenReadWrite), 0);
  const std::string two = toDirName("two.zip");
  struct Case {
    uint64_t index;
    std::string name;
    bool still;
  } cases[] = {
      {2, two, true},
      {1, two, false},        // another entry stands there now
      {3, two, false},        // only part of a record
      {4, two, false},        // past the end
      {2, two + " ", false},  // names compare exactly
  };
  for (const Case& c : cases) {
    uint8_t current[kDirEntrySize];
    EXPECT_EQ(readEntryStillNamed(file, c.index, c.name, current), c.still) << c.index;
    if (c.still) {
      EXPECT_EQ(std::vector<uint8_t>(current, current + kDirEntrySize),
                std::vector<uint8_t>(bytes.begin() + 2 * kDirEntrySize,
                                     bytes.begin() + 3 * kDirEntrySize));
    }
  }
}

// The header counts the records after it; its 16-bit field stops at 65,535 rather than wrap, and
// the rest of the header is kept as the file holds it.
TEST(DirFile, TheHeaderCountsTheEntriesUpTo65535) {
  testing::TempDir dir;
  testing::ScopedWorkingDir cwd(dir.path());
  struct Case {
    uint64_t records;
    uint16_t count;
  } const cases[] = {{1, 0}, {2, 1}, {65536, 65535}, {65537, 65535}, {70001, 65535}};
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = board::dirFileBytes(std::vector<board::EntrySpec>{});
    bytes[dir_entry_offset::kDescription + 1] = 'H';
    bytes.resize(c.records * kDirEntrySize);
    board::writeFile((dir.path() / "AREA.DIR").string(), bytes);
    RecordFile file;
    ASSERT_EQ(file.open("AREA.DIR", kDirEntrySize, kOpenReadWrite), 0);
    rewriteHeaderCount(file);
    file.close();
    std::vector<uint8_t> after = board::readFile((dir.path() / "AREA.DIR").string());
    ASSERT_EQ(after.size(), bytes.size());
    DirEntry header;
    decodeDirEntry(after.data(), header);
    EXPECT_EQ(header.sizeBlocks, c.count) << c.records;
    EXPECT_EQ(after[dir_entry_offset::kDescription + 1], 'H');
  }
}

}  // namespace
}  // namespace qx
