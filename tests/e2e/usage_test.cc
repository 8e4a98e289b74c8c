// Asking the built program for its usage or version in a board's working directory: it answers
// on standard output and exits 0, and no file of the directory or the board changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "board/board_writer.h"
#include "support/board_fixture.h"
#include "support/tree_snapshot.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;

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
  auto before = treeSnapshot(root_.path());
  for (const char* word : {"--help", "/?", "-?", "--version"}) {
    WholeRun result = runWith(word);
    EXPECT_EQ(result.exitCode, 0) << word;
    EXPECT_EQ(result.standardError, "") << word;
    std::string expected = std::string(word) == "--version" ? "QUENDRIX Ver. 2.50\n" : "Usage: quendrix ";
    EXPECT_EQ(result.standardOutput.rfind(expected, 0), 0u) << word << ": " << result.standardOutput;
  }
  EXPECT_EQ(treeSnapshot(root_.path()), before);
}

// Any other command line is a run: "--help" beside a switch is ignored as an unknown switch.
TEST_F(UsageOnABoard, BesideAnotherArgumentTheWordIsAnIgnoredSwitch) {
  WholeRun result = run({"--help", "/Cquendrix.cfg"});
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_TRUE(fs::exists(work("FILES.lst")));
}

// The manual's crontab line, run as cron runs it: through sh with nothing in the environment but
// cron's own PATH. Only the board's places and the installed program's path are put in.
TEST_F(UsageOnABoard, TheManualsCronLineRunsUnderCronsPath) {
  std::string cronLine;
  for (const std::string& line : linesOf(board::readText(QUENDRIX_SOURCE_DIR "/doc/quendrix.1")))
    if (line.starts_with("15 3 * * *")) cronLine = line;
  ASSERT_NE(cronLine, "") << "no crontab line in the manual";
  std::string command = cronLine.substr(cronLine.find("cd "));
  auto replace = [&](const std::string& from, const std::string& to) {
    size_t at = command.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << command;
    command.replace(at, from.size(), to);
  };
  replace("/srv/bbs/lists", shellQuote((root_.path() / "work").string()));
  replace("/srv/bbs/c", shellQuote((root_.path() / "bbs").string()));
  replace("/usr/bin/quendrix", shellQuote(QUENDRIX_BINARY));
  WholeRun result = runScript("env -i PATH=/usr/bin:/bin sh -c " + shellQuote(command) +
                              " >\"$OUT\" 2>\"$ERR\"");
  EXPECT_EQ(result.exitCode, 0) << command << "\n" << result.standardError;
  EXPECT_TRUE(fs::exists(work("FILES.lst")));
}

}  // namespace
}  // namespace qx::testing
