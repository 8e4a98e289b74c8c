// The .DIR file as a whole: records rewritten only while they are still the entry a run read.
#include "host/dir_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "board/board_writer.h"
#include "host/dir_name.h"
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

}  // namespace
}  // namespace qx
