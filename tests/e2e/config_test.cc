// Whole runs that stop on the command line, the configuration or the system record: each message
// as a scheduled run leaves it on standard error, the exit code, and the files made before the
// stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "board/board_writer.h"
#include "support/board_fixture.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;
using board::writeFile;

class Configuration : public BoardFixture {
 protected:
  Configuration() { layOutStandardBoard(); }

  /// The names in the working directory.
  std::vector<std::string> workFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_.path() / "work"))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(Configuration, MissingConfigurationFile) {
  writeConfigOnRun = false;
  // The message names the default file whatever a switch named; '/Cx' is too short to name a
  // file and puts the default back after '/Cboard.cfg'.
  config.write(work("board.cfg"));
  const std::vector<std::vector<std::string>> commandLines = {{}, {"/Cother.cfg"}, {"/Cboard.cfg", "/Cx"}};
  for (const auto& arguments : commandLines) {
    WholeRun result = run(arguments);
    EXPECT_EQ(result.exitCode, 78);
    EXPECT_EQ(withoutNamingLines(result.standardError), "QUENDRIX.CFG Not Found. Please Correct\n");
    EXPECT_EQ(workFiles(), std::vector<std::string>{"board.cfg"}) << "nothing is created";
  }
}

// Switches name the configuration, header and footer files; only the second character counts,
// and a fourth parameter is not looked at.
TEST_F(Configuration, SwitchesNameTheFiles) {
  writeConfigOnRun = false;
  config.line(11) = "N";
  config.write(work("Setup/Board.Cfg"));
  writeFile(work("intro.txt"), board::crlfLines({"Intro from the switch"}));
  writeFile(work("header.txt"), board::crlfLines({"Default header, not used"}));
  writeFile(work("end.txt"), board::crlfLines({"End from the switch"}));
  WholeRun result = run({"-cSETUP\\BOARD.CFG", "xHintro.txt", "/fend.txt", "/Fignored.txt"});
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  std::string list = board::readText(work("FILES.lst"));
  EXPECT_EQ(list.rfind("Intro from the switch\r\n\r\nQUENDRIX Ver. 2.50", 0), 0u) << list;
  EXPECT_EQ(list.find("Default header"), std::string::npos);
  EXPECT_TRUE(list.ends_with("*\r\nEnd from the switch\r\n")) << list;
}

// The four checked lines stop the run with their message and exit code 78; the files created on
// the lines before stay, empty.
TEST_F(Configuration, ValidationMessages) {
  struct Case {
    int line;
    std::string value;
    std::string message;
    std::vector<std::string> filesLeft;
  };
  const Case cases[] = {
      {2, "300", "MAX DSL Out of Range In QUENDRIX.CFG. Please Correct", {}},
      {2, "abc", "MAX DSL Out of Range In QUENDRIX.CFG. Please Correct", {}},
      {12, "-1", "MAX Days For New Files List Out of Range In QUENDRIX.CFG. Please Correct",
       {"okfile.lst"}},
      {13, " FILES", "Improper Output File Name In QUENDRIX.CFG. Please Correct", {"okfile.lst"}},
      {14, " NEW", "Improper Output 'New File' Name In QUENDRIX.CFG. Please Correct",
       {"FILES.lst", "okfile.lst"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("line " + std::to_string(c.line) + " '" + c.value + "'");
    for (const std::string& name : workFiles())
      if (name != "quendrix.cfg") fs::remove(work(name));
    ConfigFile saved = config;
    config.line(10) = "C";
    config.line(11) = "N";  // the new-files name is checked all the same
    config.line(c.line) = c.value;
    WholeRun result = run();
    config = saved;
    EXPECT_EQ(result.exitCode, 78);
    EXPECT_EQ(withoutNamingLines(result.standardError), c.message + "\n");
    std::vector<std::string> expected = c.filesLeft;
    expected.push_back("quendrix.cfg");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(workFiles(), expected);
    for (const std::string& name : c.filesLeft) EXPECT_EQ(fs::file_size(work(name)), 0u) << name;
  }
}

// A list named as a file the run already uses would empty that file or share it with another
// output: the request list (when one is made), the configuration, the header or footer in use.
// Its line's message stops the run before the list is created, and the file keeps its bytes.
TEST_F(Configuration, ListNamesOfFilesInUse) {
  struct Case {
    const char* name;
    int line;
    std::string value;
    std::vector<std::string> arguments;
    std::string keeps;  ///< the file in use, which must keep its bytes
    std::string message;
  };
  const std::string listMessage = "Improper Output File Name In QUENDRIX.CFG. Please Correct\n";
  const std::string newListMessage =
      "Improper Output 'New File' Name In QUENDRIX.CFG. Please Correct\n";
  const std::vector<Case> cases = {
      {"complete list as the request list", 13, "OKFILE", {}, "", listMessage},
      {"new-files list as the request list", 14, "OkFile", {}, "", newListMessage},
      {"complete list as the configuration", 13, "SETUP", {"/CSETUP.LST"}, "SETUP.LST",
       listMessage},
      {"complete list as the header", 13, "INTRO", {"/Hintro.lst"}, "intro.lst", listMessage},
      {"new-files list as the footer", 14, "END", {"/FEnd.Lst"}, "End.Lst", newListMessage},
      {"new-files list linked to the complete one", 14, "LINKED", {}, "", newListMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& name : workFiles()) fs::remove(work(name));
    ConfigFile saved = config;
    config.line(10) = "C";
    config.line(11) = "Y";
    config.line(c.line) = c.value;
    config.write(work("SETUP.LST"));  // for the /C switch
    writeFile(work("intro.lst"), std::string("Header text\r\n"));
    writeFile(work("End.Lst"), std::string("Footer text\r\n"));
    fs::create_symlink("FILES.lst", work("LINKED.lst"));
    std::string kept = c.keeps.empty() ? "" : board::readText(work(c.keeps));
    WholeRun result = run(c.arguments);
    config = saved;
    EXPECT_EQ(result.exitCode, 78);
    EXPECT_EQ(withoutNamingLines(result.standardError), c.message);
    if (!c.keeps.empty()) {
      EXPECT_EQ(board::readText(work(c.keeps)), kept);
    }
    EXPECT_EQ(fs::file_size(work("okfile.lst")), 0u) << "a list was written into the request list";
  }

  // Without a request list "okfile" is a list name like any other.
  for (const std::string& name : workFiles()) fs::remove(work(name));
  config.line(10) = "N";
  config.line(13) = "OKFILE";
  WholeRun result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_NE(board::readText(work("OKFILE.lst")).find("**** File Count"), std::string::npos);
}

// A status.dat that is missing, or read-only (which the read/write open refuses), gives the
// message with its closing blank and exit code 78; the lists already hold the header.
TEST_F(Configuration, StatusDatCannotBeOpened) {
  writeFile(work("header.txt"), board::crlfLines({"Header line"}));
  for (bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "missing");
    if (readOnly) {
      writeStatus();
      fs::permissions(bbs("System/Status.Dat"), fs::perms::owner_write | fs::perms::group_write |
                                                    fs::perms::others_write,
                    fs::perm_options::remove);
    } else {
      fs::remove(bbs("System/Status.Dat"));
    }
    WholeRun result = run();
    EXPECT_EQ(result.exitCode, 78);
    EXPECT_EQ(withoutNamingLines(result.standardError),
              "Status.Dat Path Is Incorrect In QUENDRIX.CFG. Please Correct. \n");
    EXPECT_EQ(board::readText(work("FILES.lst")), "Header line\r\n");
    EXPECT_EQ(board::readText(work("NEWFILES.lst")), "Header line\r\n");
  }
}

// Each of the six stops ends with exit 78 for the scheduler, its message as it always read, and
// a line naming what was looked for; last night's archives in the list area stay as they were.
TEST_F(Configuration, EachStopNamesWhatWasLookedFor) {
  const std::string work = (root_.path() / "work").string();
  const std::string board = (root_.path() / "bbs").string();
  writeFile(bbs("Files/Lists/files.zip"), std::string("last night's complete list"));
  writeFile(bbs("Files/Lists/newfiles.zip"), std::string("last night's new files"));
  auto archives = [&] {
    std::string stamps;
    for (const char* name : {"Files/Lists/files.zip", "Files/Lists/newfiles.zip"})
      stamps += std::to_string(fs::last_write_time(bbs(name)).time_since_epoch().count()) + " " +
                board::readText(bbs(name)) + "\n";
    return stamps;
  };
  const std::string before = archives();
  struct Case {
    const char* name;
    std::function<void(Configuration&)> apply;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::string standardError;
  };
  const std::string cfg = " (the default) is " + work + "/quendrix.cfg";
  const std::vector<Case> cases = {
      {"no configuration file named by /C", [](Configuration&) {}, {"/Cnight.cfg"}, {},
       "QUENDRIX.CFG Not Found. Please Correct\n"
       "Configuration file night.cfg (named by /C) is " + work + "/night.cfg: not found\n"},
      {"line 2", [](Configuration& f) { f.config.line(2) = "300"; }, {}, {},
       "MAX DSL Out of Range In QUENDRIX.CFG. Please Correct\n"
       "Configuration file quendrix.cfg" + cfg + ", line 2 reads \"300\"\n"},
      {"line 12", [](Configuration& f) { f.config.line(12) = "x"; }, {}, {},
       "MAX Days For New Files List Out of Range In QUENDRIX.CFG. Please Correct\n"
       "Configuration file quendrix.cfg" + cfg + ", line 12 reads \"x\"\n"},
      {"line 13", [](Configuration& f) { f.config.line(13) = " FILES"; }, {}, {},
       "Improper Output File Name In QUENDRIX.CFG. Please Correct\n"
       "Configuration file quendrix.cfg" + cfg + ", line 13 reads \" FILES\"\n"},
      {"line 14", [](Configuration& f) { f.config.line(14) = "files"; }, {}, {},
       "Improper Output 'New File' Name In QUENDRIX.CFG. Please Correct\n"
       "Configuration file quendrix.cfg" + cfg + ", line 14 reads \"files\"\n"},
      {"status.dat missing", [](Configuration& f) { fs::remove(f.bbs("System/Status.Dat")); }, {},
       {}, "Status.Dat Path Is Incorrect In QUENDRIX.CFG. Please Correct. \n"
           "System record (line 1: C:\\SYSTEM\\) C:\\SYSTEM\\status.dat is " + board +
           "/System/status.dat: not found\n"},
      {"no drive map for line 1", [](Configuration&) {}, {}, {"QUENDRIX_DRIVES=D=/mnt/cdrom"},
       "Status.Dat Path Is Incorrect In QUENDRIX.CFG. Please Correct. \n"
       "System record (line 1: C:\\SYSTEM\\) C:\\SYSTEM\\status.dat (drive C: is not in the "
       "drive map, QUENDRIX_DRIVES=D=/mnt/cdrom): cannot be reached (error 15, Invalid drive)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigFile saved = config;
    c.apply(*this);
    WholeRun result = run(c.arguments, c.environment);
    config = saved;
    writeStatus();
    EXPECT_EQ(result.exitCode, 78);
    EXPECT_EQ(result.standardError, c.standardError);
    EXPECT_EQ(archives(), before) << "last night's archives were touched";
  }
}

// Failed file operations without a message of their own end the run with the one-line report,
// whose error number is the exit code; the lists keep what was written.
TEST_F(Configuration, ErrorReports) {
  std::vector<uint8_t> status = board::readFile(bbs("System/Status.Dat"));
  ASSERT_EQ(status.size(), kSystemRecordSize);

  // One byte short of a record: it cannot be read whole.
  writeFile(bbs("System/Status.Dat"), std::vector<uint8_t>(status.begin(), status.end() - 1));
  WholeRun result = run();
  EXPECT_EQ(result.exitCode, 100);
  EXPECT_EQ(result.standardError, "I/O Error 100 (Disk read error) reading C:\\SYSTEM\\status.dat\n");
  writeFile(bbs("System/Status.Dat"), status);

  fs::remove(bbs("Data/Fboards.DAT"));
  result = run();
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.standardError, "I/O Error 2 (File not found) opening C:\\DATA\\fboards.dat\n");
  std::string list = board::readText(work("FILES.lst"));
  EXPECT_TRUE(list.ends_with("* Indicates Files Less Than 7 Days Old.\r\n")) << list;
}

}  // namespace
}  // namespace qx::testing
