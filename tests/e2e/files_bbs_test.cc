// Whole runs that import an area's Files.BBS: what the first run adds to the .DIR file, that a
// run with Files.BBS unchanged touches no file of the board, and that lines added later are
// imported while the earlier ones are not looked at again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "board/board_writer.h"
#include "support/board_fixture.h"
#include "support/golden_files.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

/// A moment on an even second, as a DOS time stamp can hold it.
fs::file_time_type stampAt(std::chrono::sys_days day) {
  std::chrono::sys_seconds noon = day + 12h;
  return fs::file_time_type(std::chrono::file_clock::from_sys(noon));
}

/// A description of exactly the 78 characters that columns 15 to 92 hold.
std::string historyDescription() {
  std::string text = "How the board began, as its first callers tell it on long winter nights";
  text.resize(78, '.');
  return text;
}

struct FileState {
  std::vector<uint8_t> bytes;
  fs::file_time_type modified;
  bool operator==(const FileState&) const = default;
};

class FilesBbs : public BoardFixture {
 protected:
  FilesBbs() {
    layOutStandardBoard();
    config.line(22) = "y";
    writeAreaTable({{"Text Files", "TEXT", "C:\\FILES\\TEXT\\", "", 0, 'A'},
                    {"File Lists of This Board", "LISTS", "C:\\FILES\\LISTS\\", "", 0, 'A'}});
    writeDir("Files/Text/Text.Dir", {entryDated("rules.txt", 20, 900, "The rules of this board")});
    makeFile(bbs("Files/Text/Rules.txt"), 20 * 128);
    makeFile(bbs("Files/Text/Faq.Txt"), 5000);
    makeFile(bbs("Files/Text/HISTORY.DOC"), 12000);
    makeFile(bbs("Files/Text/tiny.txt"), 127);
    writeFilesBbs({
        "RULES.TXT     The rules of this board, already in the .DIR file",
        "faq.txt       Questions callers ask most, with answers",
        "                continued description line, not a file",
        "TINY.TXT      One byte short of a block",
        "GONE.ZIP      Not on the disk yet",
        "HISTORY.DOC   " + historyDescription() + "|beyond column 92",
    });
  }

  void writeFilesBbs(const std::vector<std::string>& lines) {
    board::writeFile(bbsFile(), board::crlfLines(lines));
  }
  std::string bbsFile() const { return bbs("Files/Text/FILES.BBS"); }
  std::string workFile() const { return bbs("Files/Text/files.qdx"); }

  /// Every file of the board with its bytes and time stamp.
  std::map<std::string, FileState> boardState() const {
    std::map<std::string, FileState> state;
    for (const auto& entry : fs::recursive_directory_iterator(root_.path() / "bbs")) {
      if (!entry.is_regular_file()) continue;
      state[entry.path().string()] = {board::readFile(entry.path().string()), entry.last_write_time()};
    }
    return state;
  }
};

TEST_F(FilesBbs, ImportsOncePerChange) {
  using namespace std::chrono;
  fs::last_write_time(bbsFile(), stampAt(2026y / March / 1));

  // The first run: files.qdx is made, and every line is looked at.
  WholeRun result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_TRUE(matchesExpected("files_bbs_first", "Text.Dir", bbs("Files/Text/Text.Dir")));
  EXPECT_TRUE(workFileMatches("files_bbs_first", "FILES.lst"));
  EXPECT_TRUE(workFileMatches("files_bbs_first", "NEWFILES.lst"));
  EXPECT_EQ(board::readText(workFile()), "6\r\n");
  EXPECT_EQ(fs::last_write_time(workFile()), fs::last_write_time(bbsFile()));

  // Files.BBS unchanged: not one byte or time stamp of the board changes.
  std::map<std::string, FileState> before = boardState();
  result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_TRUE(boardState() == before);
  EXPECT_TRUE(workFileMatches("files_bbs_first", "FILES.lst"));

  // Lines added at the end are imported; GONE.ZIP, on the disk now, was passed over before and
  // is not looked at again.
  makeFile(bbs("Files/Text/Gone.Zip"), 1000);
  makeFile(bbs("Files/Text/newone.zip"), 300);
  std::string text = board::readText(bbsFile());
  board::writeFile(bbsFile(), text + board::crlfLines({"NEWONE.ZIP    Added after the first import"}));
  fs::last_write_time(bbsFile(), stampAt(2026y / March / 2));
  result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_TRUE(matchesExpected("files_bbs_appended", "Text.Dir", bbs("Files/Text/Text.Dir")));
  EXPECT_EQ(board::readText(workFile()), "7\r\n");
  EXPECT_EQ(fs::last_write_time(workFile()), fs::last_write_time(bbsFile()));
}

// The host's clock was reset to 1970 (a dead battery): entries dated now would carry day numbers
// that wrap round to the next century and stay new for generations. Nothing is imported, the
// run says so once for all its areas, and ends with 65; the next run with the right time imports.
TEST_F(FilesBbs, AClockBefore1985ImportsNothing) {
  board::writeFile(bbs("Files/Lists/Files.BBS"), "FILES.ZIP     The complete list\r\n");
  const std::string dirBefore = board::readText(bbs("Files/Text/Text.Dir"));
  WholeRunSetup setup = runSetup();
  setup.fakeTime = "1970-01-01 00:10:00";
  config.write(work("quendrix.cfg"));

  WholeRun result = runProgramIn(work(""), setup);
  EXPECT_EQ(result.exitCode, 65) << result.standardError;
  EXPECT_EQ(result.standardError, "Clock Before 1985: No Import\n");
  EXPECT_EQ(board::readText(bbs("Files/Text/Text.Dir")), dirBefore);
  EXPECT_FALSE(fs::exists(workFile()));

  result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_TRUE(matchesExpected("files_bbs_first", "Text.Dir", bbs("Files/Text/Text.Dir")));
}

// The header's count is 16 bits wide: an import that takes an area to 65,536 entries leaves it
// at 65,535 instead of letting it wrap to 0 (an empty area to the board's own tools). Every entry
// is still appended.
TEST_F(FilesBbs, TheHeaderCountStopsAt65535) {
  constexpr int kBefore = 65534;
  std::vector<board::EntrySpec> entries = entriesWithoutFiles(kBefore);
  entries.front() = entryDated("rules.txt", 20, 900, "The rules of this board");
  writeDir("Files/Text/Text.Dir", entries);
  ASSERT_EQ(readDirFile(bbs("Files/Text/Text.Dir")).front().sizeBlocks, kBefore);

  WholeRun result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  std::vector<DirEntry> after = readDirFile(bbs("Files/Text/Text.Dir"));
  EXPECT_EQ(after.size(), 1u + kBefore + 2) << "FAQ.TXT and HISTORY.DOC appended: 65,536 entries";
  EXPECT_EQ(after.front().sizeBlocks, 65535);
  EXPECT_EQ(after.back().fileName.text(), "HISTORY .DOC");
}

}  // namespace
}  // namespace qx::testing
