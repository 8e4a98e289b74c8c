// The check of a board as a sysop runs it before the first night: what a run would read, list
// and write, its exit status the one the run would end with, and not a byte, a time stamp or an
// entry changed anywhere on the board or in the working directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "board/board_writer.h"
#include "support/board_fixture.h"
#include "support/tree_snapshot.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;

class Check : public BoardFixture {
 protected:
  Check() {
    layOutStandardBoard();
    config.line(8) = "Y";   // a run would write sizes into the .DIR files
    config.line(10) = "C";  // and okfile.lst
    config.line(15) = "ZIP";
    config.line(17) = "Y";
    config.line(22) = "Y";
    board::writeFile(work("header.txt"), std::string("Header\r\n"));
    board::writeFile(bbs("Files/Lists/files.zip"), std::string("last night's archive"));
  }
};

TEST_F(Check, TellsWhatARunWouldDoAndChangesNothing) {
  struct Case {
    const char* name;
    std::function<void(Check&)> apply;
    std::vector<std::string> environment;
    int exitCode;
    std::vector<std::string> lines;  ///< each begins a line of standard output or error
  };
  const std::string board = (root_.path() / "bbs").string();
  const std::string work = (root_.path() / "work").string();
  const std::vector<Case> cases = {
      {"the standard board", [](Check&) {}, {}, 0,
       {"Configuration file quendrix.cfg (the default) is " + work + "/quendrix.cfg: read",
        "Header file header.txt is " + work + "/header.txt: copied into the lists",
        "Area 1 \"General Utilities\": listed",
        "  directory C:\\FILES\\UTIL\\ is " + board + "/Files/Util/",
        "  .DIR file C:\\FILES\\UTIL\\UTIL.DIR is " + board +
            "/Files/Util/Util.Dir: found with 7 records",
        "Area 4 \"Graphics\": not listed: its flag B is not among line 3's",
        "List area LISTS: directory C:\\FILES\\LISTS is " + board + "/Files/Lists",
        "Writes the complete list FILES.lst is " + work + "/FILES.lst: can be written",
        "Writes the request list okfile.lst is " + work + "/okfile.lst: can be written",
        "Writes the archive C:\\FILES\\LISTS\\FILES.zip is " + board +
            "/Files/Lists/files.zip: can be written"}},
      {"no drive map", [](Check&) {}, {"QUENDRIX_DRIVES="}, 78,
       {"Status.Dat Path Is Incorrect In QUENDRIX.CFG. Please Correct. ",
        "System record (line 1: C:\\SYSTEM\\) C:\\SYSTEM\\status.dat (drive C: is not in the "
        "drive map, QUENDRIX_DRIVES=): cannot be reached (error 15, Invalid drive)"}},
      {"a missing .DIR file", [](Check& f) { fs::remove(f.bbs("Files/Util/Util.Dir")); }, {}, 0,
       {"  .DIR file C:\\FILES\\UTIL\\UTIL.DIR is " + board +
        "/Files/Util/UTIL.DIR: not found (a run shows MISSING DIR FILE !!!)"}},
      {"no archiver", [](Check&) {}, {"PATH=/nonexistent"}, 2,
       {"Archiver for ZIP: none found; Pkzip.exe looked for in the working directory " + work +
        " and along PATH=/nonexistent, then zip along the same path (a run shows Archiver Could "
        "Not Be Started and ends on the missing archive)"}},
      {"a list area whose .DIR file is gone",
       [](Check& f) { fs::remove(f.bbs("Files/Lists/Lists.Dir")); }, {}, 2,
       {"List area LISTS: directory C:\\FILES\\LISTS is " + board +
        "/Files/Lists, .DIR file C:\\FILES\\LISTS\\LISTS.DIR is " + board +
        "/Files/Lists/LISTS.DIR: not found"}},
  };
  config.line(1) = "C:\\SYSTEM";
  config.write(this->work("quendrix.cfg"));
  writeConfigOnRun = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.apply(*this);
    auto before = treeSnapshot(root_.path());
    WholeRunSetup setup = runSetup({"--check"}, c.environment);
    WholeRun result = runProgramIn(root_.path() / "work", setup);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.standardOutput << result.standardError;
    std::vector<std::string> said = linesOf(result.standardOutput + result.standardError);
    for (const std::string& line : c.lines)
      EXPECT_TRUE(std::any_of(said.begin(), said.end(),
                              [&](const std::string& s) { return s.starts_with(line); }))
          << line << "\nnot in:\n" << result.standardOutput << result.standardError;
    EXPECT_EQ(treeSnapshot(root_.path()), before) << "the check changed a file";
    layOutStandardBoard();
  }
}

// The switches around the check are read as a run reads them.
TEST_F(Check, TakesTheSwitchesOfARun) {
  writeConfigOnRun = false;
  config.write(work("night.cfg"));
  WholeRun result = runProgramIn(root_.path() / "work", runSetup({"/Cnight.cfg", "--check"}));
  EXPECT_EQ(result.exitCode, 0) << result.standardOutput << result.standardError;
  EXPECT_EQ(linesOf(result.standardOutput).front(),
            "Configuration file night.cfg (named by /C) is " + (root_.path() / "work").string() +
                "/night.cfg: read");
  EXPECT_FALSE(fs::exists(work("FILES.lst")));
}

// A long option the program does not know is refused before anything is read or written.
TEST_F(Check, UnknownLongOptionsTouchNothing) {
  config.write(work("quendrix.cfg"));
  auto before = treeSnapshot(root_.path());
  for (const char* word : {"--dry-run", "--verbose", "--CHECK"}) {
    WholeRun result = runProgramIn(root_.path() / "work", runSetup({word}));
    EXPECT_EQ(result.exitCode, 64) << word;
    EXPECT_EQ(result.standardError,
              "quendrix: unknown option " + std::string(word) +
                  "\nUsage: quendrix [/Cconfig-file] [/Hheader-file] [/Ffooter-file]\n");
  }
  EXPECT_EQ(treeSnapshot(root_.path()), before);
}

}  // namespace
}  // namespace qx::testing
