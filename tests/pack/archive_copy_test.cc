// The move of the list archives into the list area: the bytes arrive whole, the source goes only
// after a complete copy, and the task bar follows the blocks.
#include "pack/archive_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "board/board_writer.h"
#include "pack/pack_recorder.h"
#include "platform/dos_error.h"
#include "support/io_error_code.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
using testing::ioErrorCode;
using Step = PackProgress::Step;

// A size of zero counts as fully copied, so 0 of 0 gives 100 instead of dividing by zero. The
// result is not rounded: 10000 of 30000 stays 33.33..., compared here within the few units of
// rounding that EXPECT_DOUBLE_EQ allows.
TEST(CopyProgress, IsThePercentageCopiedAndAWholeEmptyArchive) {
  struct Case {
    uint64_t copied;
    uint64_t size;
    double percent;
  } const cases[] = {
      {10000, 25000, 40},  {20000, 25000, 80}, {25000, 25000, 100},
      {10000, 10000, 100}, {0, 0, 100},        {10000, 30000, 100.0 / 3},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(copyProgress(c.copied, c.size), c.percent) << c.copied << "/" << c.size;
}

/// Both halves of a move at once, as the run does them before the refresh.
void moveArchive(PackProgress& progress, const std::string& source, const std::string& target) {
  // Staging has to come first because committing works on what it returns. The step given here is
  // the one the task bar is shown under.
  StagedArchive staged = stageArchive(progress, source, target, Step::kCopyingList);
  commitArchive(progress, staged);
}

TEST(ArchiveMove, TheTaskBarShowsEveryBlockAndTheEmptyReadAfterIt) {
  struct Case {
    size_t size;
    std::vector<std::string> percents;
  } const cases[] = {
      {25000, {"40", "80", "100", "100", "finished"}},
      {10000, {"100", "100", "finished"}},
      {10001, {"100", "100", "100", "finished"}},
      {0, {"100", "finished"}},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    // Both archive names in the move are relative, so the working directory must be this case's
    // own. Declared after dir, it is also destroyed before it.
    testing::ScopedWorkingDir cwd(dir.path());
    board::writeFile((dir.path() / "FILES.zip").string(), std::string(c.size, 'z'));
    // A new recorder for each size keeps the percentages of one case out of the next.
    testing::PackRecorder progress;
    moveArchive(progress, "FILES.zip", "COPY.zip");
    EXPECT_EQ(progress.percents, c.percents) << c.size;
    // However many blocks are read, the step is announced once.
    EXPECT_EQ(progress.steps, std::vector<Step>{Step::kCopyingList}) << c.size;
  }
}

class ArchiveCopy : public ::testing::Test {
 protected:
  ArchiveCopy() : cwd_(dir_.path()) {
    // The list area has to exist beforehand: a move into a missing directory ends in kPathNotFound
    // and does not create it.
    fs::create_directories(dir_.path() / "LISTS");
    // The list name carries no extension; the compression supplies it, so FILES with ZIP stands
    // for FILES.zip.
    options_.listName = "FILES";
    options_.compression = "ZIP";
  }

  // Gives the absolute path with the host's slashes, for checking on disk. The moves themselves
  // are given relative names with DOS backslashes.
  std::string host(const std::string& relative) const { return (dir_.path() / relative).string(); }

  std::string makeArchive(const std::string& name, size_t size) {
    std::string bytes(size, '\0');
    // The pattern shows blocks that are lost, repeated or swapped: bytes 10000 places apart differ
    // by 132 or 133 modulo 256, so one block cannot pass for its neighbour. A fill of one
    // character would hide that.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 31 + i / 7);
    board::writeFile(host(name), bytes);
    return bytes;
  }
  std::vector<std::string> entries(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(host(relative)))
      names.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order, so the names are sorted before they are compared
    // with a literal list.
    std::sort(names.begin(), names.end());
    return names;
  }
  void move(const std::string& source, const std::string& target) {
    qx::moveArchive(progress_, source, target);
  }
  // Both archives are staged before either is committed, so the steps of the two copies are
  // recorded ahead of anything the commit shows. The result is false when the compression calls
  // for no archiver.
  bool copyListArchives() {
    std::vector<StagedArchive> staged = stageListArchives(options_, "LISTS", progress_);
    return commitListArchives(progress_, staged);
  }

  // Must stay declared before cwd_, whose initializer reads dir_.path(); members are built in the
  // order of declaration, not in that of the initializer list.
  testing::TempDir dir_;
  testing::ScopedWorkingDir cwd_;
  PackOptions options_;
  testing::PackRecorder progress_;
};

TEST_F(ArchiveCopy, MovesTheArchiveWholeAndLeavesTheTaskBarEmpty) {
  std::string bytes = makeArchive("FILES.zip", 25000);
  // The target is a DOS path; the checks below look for the same file under LISTS/ with the host's
  // slash.
  move("FILES.zip", "LISTS\\FILES.zip");

  EXPECT_EQ(board::readText(host("LISTS/FILES.zip")), bytes);
  EXPECT_FALSE(fs::exists(host("FILES.zip")));
  EXPECT_EQ(progress_.steps, std::vector<Step>{Step::kCopyingList});
  EXPECT_EQ(progress_.percents.back(), "finished");
}

TEST_F(ArchiveCopy, MovesArchivesOfEveryBlockEdge) {
  // The sizes lie on and to both sides of a block's end, with the empty archive first. Source and
  // target names stay the same, so from the second round on the move also replaces the archive of
  // the round before.
  for (size_t size : {size_t{0}, size_t{1}, kCopyBlockSize - 1, kCopyBlockSize, kCopyBlockSize + 1,
                      3 * kCopyBlockSize}) {
    std::string bytes = makeArchive("FILES.zip", size);
    move("FILES.zip", "LISTS\\FILES.zip");
    EXPECT_EQ(board::readText(host("LISTS/FILES.zip")), bytes) << size;
    EXPECT_FALSE(fs::exists(host("FILES.zip"))) << size;
  }
}

TEST_F(ArchiveCopy, ReplacesATargetOfTheSameNameInAnyCase) {
  // The old target is longer than the new archive, 50000 bytes against 12345, so any tail left
  // over from it would break the comparison.
  board::writeFile(host("LISTS/files.ZIP"), std::string(50000, 'o'));
  std::string bytes = makeArchive("FILES.zip", 12345);
  move("FILES.zip", "LISTS\\FILES.zip");
  // The archive takes over the spelling already on disk, files.ZIP. A single entry also shows that
  // neither a second spelling nor a work file is left.
  EXPECT_EQ(entries("LISTS"), std::vector<std::string>{"files.ZIP"});
  EXPECT_EQ(board::readText(host("LISTS/files.ZIP")), bytes);
}

TEST_F(ArchiveCopy, AFailedCopyKeepsTheSource) {
  std::string bytes = makeArchive("FILES.zip", 25000);

  board::writeFile(host("LISTS/FILES.zip"), "old");
  // On a POSIX host a rename over a file needs no write permission on that file, so the read-only
  // target is refused only if the move looks at the target itself.
  fs::permissions(host("LISTS/FILES.zip"), fs::perms::owner_write, fs::perm_options::remove);
  EXPECT_EQ(ioErrorCode([&] { move("FILES.zip", "LISTS\\FILES.zip"); }), kAccessDenied);
  EXPECT_EQ(board::readText(host("LISTS/FILES.zip")), "old");
  EXPECT_EQ(board::readText(host("FILES.zip")), bytes);

  // The first failure left the source in place, so the same archive serves again. A missing
  // directory is told apart from a missing source file by its code.
  EXPECT_EQ(ioErrorCode([&] { move("FILES.zip", "MISSING\\FILES.zip"); }), kPathNotFound);
  EXPECT_EQ(board::readText(host("FILES.zip")), bytes);

  EXPECT_EQ(ioErrorCode([&] { move("NONE.zip", "LISTS\\NONE.zip"); }), kFileNotFound);
  // A source that cannot be opened must not leave an empty archive under the target name.
  EXPECT_FALSE(fs::exists(host("LISTS/NONE.zip")));
}

// A link planted at the work name is replaced, never written through.
TEST_F(ArchiveCopy, TheWorkFileIsMadeAnewWhateverStandsAtItsName) {
  std::string bytes = makeArchive("FILES.zip", 25000);
  board::writeFile(host("elsewhere.txt"), "keep");
  // The work file has the target's name with the extension $$$, so LISTS\OLD.zip is written by way
  // of LISTS/OLD.$$$. Opening that name through the link would put the archive's bytes into
  // elsewhere.txt.
  fs::create_symlink(host("elsewhere.txt"), host("LISTS/OLD.$$$"));
  board::writeFile(host("LISTS/OLD.zip"), "yesterday");
  move("FILES.zip", "LISTS\\OLD.zip");
  EXPECT_EQ(board::readText(host("LISTS/OLD.zip")), bytes);
  EXPECT_EQ(board::readText(host("elsewhere.txt")), "keep");
  EXPECT_EQ(entries("LISTS"), std::vector<std::string>{"OLD.zip"});
}

TEST_F(ArchiveCopy, AListAreaInTheWorkingDirectoryKeepsTheArchive) {
  std::string bytes = makeArchive("FILES.zip", 25000);
  // Apart from case, source and target are one and the same file here. Deleting the source after
  // the copy would delete the archive itself.
  move("FILES.zip", ".\\files.zip");
  EXPECT_EQ(board::readText(host("FILES.zip")), bytes);
}

TEST_F(ArchiveCopy, CopiesBothListsArchivesAndFinishesTheTotalBar) {
  std::string complete = makeArchive("FILES.zip", 20000);
  std::string newer = makeArchive("NEWFILES.zip", 300);
  // A new list name is what brings the second archive in; while it is empty only the complete
  // list's archive is copied.
  options_.newListName = "NEWFILES";
  EXPECT_TRUE(copyListArchives());
  EXPECT_EQ(board::readText(host("LISTS/FILES.zip")), complete);
  EXPECT_EQ(board::readText(host("LISTS/NEWFILES.zip")), newer);
  EXPECT_EQ(progress_.steps, (std::vector<Step>{Step::kCopyingList, Step::kCopyingNewList}));
}

// The complete list's archive has a second link, so it is written over in place once both are
// staged: that copy is shown under its own list's step, and its task bar is finished too.
TEST_F(ArchiveCopy, AnArchiveWrittenOverInPlaceShowsItsOwnStepAndFinishesItsBar) {
  std::string complete = makeArchive("FILES.zip", 20000);
  makeArchive("NEWFILES.zip", 300);
  board::writeFile(host("LISTS/FILES.zip"), "yesterday");
  fs::create_directories(host("MIRROR"));
  // Renaming a work file over LISTS/FILES.zip would leave the old bytes under MIRROR. Writing in
  // place keeps both names on one file, which the two checks after the copy confirm.
  fs::create_hard_link(host("LISTS/FILES.zip"), host("MIRROR/FILES.zip"));
  options_.newListName = "NEWFILES";
  EXPECT_TRUE(copyListArchives());
  EXPECT_EQ(board::readText(host("MIRROR/FILES.zip")), complete);
  EXPECT_TRUE(fs::equivalent(host("LISTS/FILES.zip"), host("MIRROR/FILES.zip")));
  // The first two steps come from staging, the third from the commit, which copies the complete
  // list once more into the linked file.
  EXPECT_EQ(progress_.steps, (std::vector<Step>{Step::kCopyingList, Step::kCopyingNewList,
                                                Step::kCopyingList}));
  // One "finished" for each of the two staging copies and one for the copy in place.
  EXPECT_EQ(std::count(progress_.percents.begin(), progress_.percents.end(), "finished"), 3);
  EXPECT_EQ(progress_.percents.back(), "finished");
  EXPECT_EQ(entries("LISTS"), (std::vector<std::string>{"FILES.zip", "NEWFILES.zip"}));
}

TEST_F(ArchiveCopy, TheArchiveExtensionFollowsTheCompression) {
  std::string complete = makeArchive("FILES.arj", 2000);
  // This archive is present on purpose although no new list is set: its mere existence must not
  // get it copied.
  makeArchive("NEWFILES.arj", 2000);
  options_.compression = "ARJ";
  EXPECT_TRUE(copyListArchives());
  EXPECT_EQ(board::readText(host("LISTS/FILES.arj")), complete);
  // Without the new list its archive stays where it is.
  EXPECT_TRUE(fs::exists(host("NEWFILES.arj")));
  EXPECT_EQ(entries("LISTS"), std::vector<std::string>{"FILES.arj"});
}

TEST_F(ArchiveCopy, WithoutAnArchiverNothingIsMovedAndTheTotalBarStays) {
  makeArchive("FILES.zip", 100);
  board::writeFile(host("FILES.lst"), "list");
  // The compression is compared with its case, so "zip" counts as no archiver just as "" and "NO"
  // do.
  for (const char* compression : {"", "NO", "zip"}) {
    options_.compression = compression;
    EXPECT_FALSE(copyListArchives()) << compression;
  }
  EXPECT_TRUE(entries("LISTS").empty());
  EXPECT_TRUE(fs::exists(host("FILES.zip")));
  EXPECT_TRUE(fs::exists(host("FILES.lst")));
  // Not even a step may be shown, since nothing was staged.
  EXPECT_TRUE(progress_.steps.empty());
}

}  // namespace
}  // namespace qx
