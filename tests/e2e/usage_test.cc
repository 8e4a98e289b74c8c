// Asking the built program for its usage or version in a board's working directory: it answers
// on standard output and exits 0, and no file of the directory or the board changes.
#include <gtest/gtest.h>

#include <cctype>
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

/// The text of `document` from the line holding `from` to the next line starting with `until`.
std::string section(const std::string& document, const std::string& from, const std::string& until) {
  size_t begin = document.find(from);
  if (begin == std::string::npos) return "";
  size_t end = document.find("\n" + until, begin + from.size());
  return document.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

/// Whether `number` stands in `text` as a number of its own, not as a part of another.
bool namesNumber(const std::string& text, int number) {
  const std::string digits = std::to_string(number);
  for (size_t at = text.find(digits); at != std::string::npos; at = text.find(digits, at + 1)) {
    bool before = at == 0 || !std::isdigit(static_cast<unsigned char>(text[at - 1]));
    size_t after = at + digits.size();
    if (before && (after == text.size() || !std::isdigit(static_cast<unsigned char>(text[after]))))
      return true;
  }
  return false;
}

// A scheduler's operator looks an exit status up in whichever is at hand: the help, the manual or
// the README each name every status a run can end with.
TEST_F(UsageOnABoard, EveryExitStatusIsNamedInTheHelpTheManualAndTheReadme) {
  const std::string source = QUENDRIX_SOURCE_DIR;
  const std::map<std::string, std::string> tables = {
      {"--help", section(runWith("--help").standardOutput, "Exit codes:", "\n")},
      {"manual", section(board::readText(source + "/doc/quendrix.1"), ".SH EXIT STATUS", ".SH")},
      {"README", section(board::readText(source + "/README.md"), "## Exit codes", "#")},
  };
  for (const auto& [name, table] : tables) {
    EXPECT_FALSE(table.empty()) << name;
    for (int status : {0,   1,   2,   3,   4,   5,   15,  31,  64,  65,  75,  78,  100,
                       101, 124, 129, 130, 131, 138, 140, 142, 143, 152})
      EXPECT_TRUE(namesNumber(table, status)) << name << " does not name " << status;
  }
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
