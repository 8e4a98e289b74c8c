// Which file is tonight's list archive: only one that the archiver step made or changed, and it
// then stands alone under its name.
#include "pack/list_archives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "board/board_writer.h"
#include "platform/dos_error.h"
#include "support/io_error_code.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

namespace fs = std::filesystem;

class ListArchives : public ::testing::Test {
 protected:
  ListArchives() : cwd_(dir_.path()) {
    options_.listName = "FILES";
    options_.compression = "ZIP";
  }
  std::string host(const std::string& name) const { return (dir_.path() / name).string(); }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      found.push_back(entry.path().filename().string());
    // Sorted by byte value, capitals before small letters, because the directory gives no fixed
    // order.
    std::sort(found.begin(), found.end());
    return found;
  }
  int errorOf(const std::vector<ArchiveWatch>& watches) const {
    // Gives 0 when the archives are accepted. The call is more than a query: it also deletes the
    // case variants of a fresh archive.
    return testing::ioErrorCode([&] { takeFreshArchives(watches); });
  }

  testing::TempDir dir_;
  testing::ScopedWorkingDir cwd_;
  PackOptions options_;
};

TEST_F(ListArchives, OnlyAnArchiveTheStepMadeOrChangedCounts) {
  board::writeFile(host("FILES.zip"), "yesterday");
  // The watch has to be taken before the archive is written, since it holds the state that later
  // changes are measured against.
  std::vector<ArchiveWatch> watches = watchListArchives(options_);
  // ASSERT ends the test here, because the next line would read past an empty vector.
  ASSERT_EQ(watches.size(), 1u);
  EXPECT_EQ(watches[0].name, "FILES.zip");
  EXPECT_EQ(errorOf(watches), kFileNotFound) << "yesterday's archive, untouched";

  // The same watch is used again. The new text differs in length too, so the change does not hang
  // on the file's time alone.
  board::writeFile(host("FILES.zip"), "tonight, written over");
  EXPECT_EQ(errorOf(watches), 0);

  fs::remove(host("FILES.zip"));
  watches = watchListArchives(options_);
  EXPECT_EQ(errorOf(watches), kFileNotFound) << "no archive at all";
}

TEST_F(ListArchives, TheFreshArchiveTakesThePlaceOfItsCaseVariants) {
  board::writeFile(host("FILES.ZIP"), "from DOS days");
  // Several spellings side by side need a file system that tells case apart.
  board::writeFile(host("files.zip"), "yesterday");
  std::vector<ArchiveWatch> watches = watchListArchives(options_);
  // Only the spelling the step writes, FILES.zip, is new; the other two are older files and must
  // go.
  board::writeFile(host("FILES.zip"), "tonight");
  EXPECT_EQ(errorOf(watches), 0);
  EXPECT_EQ(names(), std::vector<std::string>{"FILES.zip"});

  // A hard link of tonight's archive is the same file, not a variant to delete.
  fs::create_hard_link(host("FILES.zip"), host("Files.Zip"));
  watches = watchListArchives(options_);
  board::writeFile(host("FILES.zip"), "the next night");
  EXPECT_EQ(errorOf(watches), 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"FILES.zip", "Files.Zip"}));
}

TEST_F(ListArchives, TheNewListsArchiveIsWatchedOnlyWhenItIsMade) {
  options_.compression = "NO";
  EXPECT_TRUE(watchListArchives(options_).empty());
  options_.compression = "ARJ";
  options_.newListName = "NEWFILES";
  std::vector<ArchiveWatch> watches = watchListArchives(options_);
  ASSERT_EQ(watches.size(), 2u);
  // The complete list's archive comes first and the new list's second, with the extension in small
  // letters.
  EXPECT_EQ(watches[1].name, "NEWFILES.arj");
}

}  // namespace
}  // namespace qx
