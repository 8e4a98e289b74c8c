// Asking the built program for its usage or version in a board's working directory: it answers
// on standard output and exits 0, and no file of the directory or the board changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "board/board_writer.h"
#include "support/board_fixture.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;

/// Every file below `root` with its bytes and modification time.
std::map<std::string, std::string> filesBelow(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    files[entry.path().string()] =
        board::readText(entry.path().string()) + "@" +
        std::to_string(fs::last_write_time(entry.path()).time_since_epoch().count());
  }
  return files;
}

class UsageOnABoard : public BoardFixture {
 protected:
  UsageOnABoard() {
    layOutStandardBoard();
    config.line(8) = "Y";  // a run would rewrite sizes in the .DIR files
    config.write(work("quendrix.cfg"));
  }
  WholeRun runWith(const std::string& word) {
    WholeRunSetup setup;
    setup.arguments = {word};
    setup.environment = {"QUENDRIX_DRIVES=C=" + (root_.path() / "bbs").string()};
    return runProgramIn(root_.path() / "work", setup);
  }
};

TEST_F(UsageOnABoard, TheFourWordsAnswerAndTouchNoFile) {
  auto before = filesBelow(root_.path());
  for (const char* word : {"--help", "/?", "-?", "--version"}) {
    WholeRun result = runWith(word);
    EXPECT_EQ(result.exitCode, 0) << word;
    EXPECT_EQ(result.standardError, "") << word;
    std::string expected = std::string(word) == "--version" ? "QUENDRIX Ver. 2.50\n" : "Usage: quendrix ";
    EXPECT_EQ(result.standardOutput.rfind(expected, 0), 0u) << word << ": " << result.standardOutput;
  }
  EXPECT_EQ(filesBelow(root_.path()), before);
}

// Any other command line is a run: "--help" beside a switch is ignored as an unknown switch.
TEST_F(UsageOnABoard, BesideAnotherArgumentTheWordIsAnIgnoredSwitch) {
  WholeRun result = run({"--help", "/Cquendrix.cfg"});
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_TRUE(fs::exists(work("FILES.lst")));
}

}  // namespace
}  // namespace qx::testing
