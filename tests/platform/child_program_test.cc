// Child programs: the program search with its stand-ins, and the layer's command interpreter,
// which runs programs directly so that nothing in a tail can start a second command.
#include "platform/child_program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/dos_path.h"
#include "support/file_text.h"
#include "support/needed_tool.h"
#include "support/stopped_process.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
using testing::ScopedWorkingDir;
using testing::TempDir;

void writeScript(const fs::path& path, bool executable = true) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "#!/bin/sh\nexit 0\n";
  fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read);
}

/// Sets PATH for one test and puts the old value back afterwards.
class ScopedPath {
 public:
  explicit ScopedPath(const std::string& path)
      : saved_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    setenv("PATH", path.c_str(), 1);
  }
  ~ScopedPath() { setenv("PATH", saved_.c_str(), 1); }

 private:
  std::string saved_;
};

/// A working directory "work" and two PATH directories beside it.
class ProgramSearchTest : public ::testing::Test {
 protected:
  ProgramSearchTest()
      : work_(dir_.path() / "work"),
        bin1_(dir_.path() / "bin1"),
        bin2_(dir_.path() / "bin2"),
        created_(fs::create_directories(work_) && fs::create_directories(bin1_) &&
                 fs::create_directories(bin2_)),
        inside_(work_),
        path_(bin1_.string() + ":" + bin2_.string()) {}
  TempDir dir_;
  fs::path work_, bin1_, bin2_;
  bool created_;
  ScopedWorkingDir inside_;
  ScopedPath path_;
};

/// The candidates for `dosName`, in the order they are tried.
std::vector<std::string> candidates(std::string_view dosName) {
  return findProgram(dosName).candidates;
}
std::vector<std::string> paths(std::initializer_list<fs::path> list) {
  std::vector<std::string> texts;
  for (const fs::path& path : list) texts.push_back(path.string());
  return texts;
}

TEST_F(ProgramSearchTest, TheWorkingDirectoryComesFirstThenPathInOrder) {
  writeScript(bin1_ / "pkzip");
  writeScript(bin2_ / "PKZIP.EXE");
  EXPECT_EQ(candidates("Pkzip.exe"), paths({bin1_ / "pkzip", bin2_ / "PKZIP.EXE"}));
  writeScript(work_ / "pkzip");
  writeScript(work_ / "PKZIP.EXE");
  EXPECT_EQ(candidates("PKzip.exe"), paths({work_ / "PKZIP.EXE", work_ / "pkzip", bin1_ / "pkzip",
                                            bin2_ / "PKZIP.EXE"}));
  EXPECT_EQ(findProgram("PKzip.exe").dosName, "PKzip.exe");
}

TEST_F(ProgramSearchTest, OnlyExecutableFilesCount) {
  writeScript(work_ / "Pkzip.exe", false);
  fs::create_directories(bin1_ / "PKZIP");
  writeScript(bin2_ / "PkZip");
  EXPECT_EQ(candidates("Pkzip.exe"), paths({bin2_ / "PkZip"}));
}

TEST_F(ProgramSearchTest, TheHostsArchiversComeLastAndNothingFoundIsNoCandidate) {
  EXPECT_EQ(candidates("Pkzip.exe"), paths({}));
  EXPECT_EQ(candidates("ARJ.exe"), paths({}));
  writeScript(bin2_ / "zip");
  writeScript(bin1_ / "arj");
  writeScript(work_ / "zip");  // the stand-ins are looked for along PATH only
  EXPECT_EQ(candidates("Pkzip.exe"), paths({bin2_ / "zip"}));
  EXPECT_EQ(candidates("ARJ.exe"), paths({bin1_ / "arj"}));
  EXPECT_EQ(candidates("LHA.exe"), paths({}));
  // Programs of the DOS name come before the stand-in; one met twice is tried once.
  writeScript(bin2_ / "PKZIP.EXE");
  fs::create_symlink(bin2_ / "PKZIP.EXE", bin1_ / "pkzip");
  writeScript(bin2_ / "ARJ.EXE");
  EXPECT_EQ(candidates("Pkzip.exe"), paths({bin1_ / "pkzip", bin2_ / "zip"}));
  EXPECT_EQ(candidates("ARJ.exe"), paths({bin1_ / "arj", bin2_ / "ARJ.EXE"}));
}

TEST_F(ProgramSearchTest, WithoutPathTheHostsDefaultPathIsSearched) {
  unsetenv("PATH");
  std::vector<std::string> zip = candidates("Pkzip.exe");
  ASSERT_EQ(zip.size(), 1u);
  EXPECT_TRUE(zip.front() == "/usr/bin/zip" || zip.front() == "/bin/zip") << zip.front();
}

// The working directory may be one callers upload into: a program there is a candidate only
// while no one but the run's user or root could have put it there. A link is judged by the file
// it reaches and the directory that file is in too. Programs along PATH are the operator's own.
TEST_F(ProgramSearchTest, ProgramsOfTheWorkingDirectoryOthersCouldChangeAreNotCandidates) {
  const fs::path open = dir_.path() / "open";
  fs::create_directories(open);
  fs::permissions(open, fs::perms(0777));
  fs::permissions(work_, fs::perms(0755));
  writeScript(open / "pkzip");
  fs::create_symlink(open / "pkzip", work_ / "pkzip");
  writeScript(work_ / "PKZIP.EXE");
  fs::permissions(work_ / "PKZIP.EXE", fs::perms(0722));
  writeScript(bin1_ / "PKZIP");
  fs::permissions(bin1_ / "PKZIP", fs::perms(0777));

  ProgramChoice choice = findProgram("Pkzip.exe");
  EXPECT_EQ(choice.candidates, paths({bin1_ / "PKZIP"}));
  ASSERT_EQ(choice.distrusted.size(), 2u);
  EXPECT_EQ(choice.distrusted[0].name, (work_ / "PKZIP.EXE").string());
  EXPECT_EQ(choice.distrusted[0].reason, "others may write it");
  EXPECT_EQ(choice.distrusted[1].name, (work_ / "pkzip").string());
  EXPECT_EQ(choice.distrusted[1].reason,
            "others may write its directory " + fs::canonical(open).string());
  EXPECT_TRUE(choice.distrusted[0].distrusted && choice.distrusted[1].distrusted);
  {
    // The working directory reached again through PATH is judged as it is first.
    ScopedPath again(bin1_.string() + "::.:" + work_.string());
    EXPECT_EQ(candidates("Pkzip.exe"), paths({bin1_ / "PKZIP"}));
  }

  // In a sticky directory only a file's owner may replace it.
  fs::permissions(open, fs::perms(01777));
  fs::permissions(work_ / "PKZIP.EXE", fs::perms(0700));
  EXPECT_EQ(candidates("Pkzip.exe"), paths({work_ / "PKZIP.EXE", work_ / "pkzip", bin1_ / "PKZIP"}));
}

// The program started is the file that was judged: a program renamed over the name between the
// search and the start, as an uploader's link is flipped, does not run; one PATH names again
// through the working directory is not taken by name either.
TEST_F(ProgramSearchTest, TheFileJudgedIsTheFileStarted) {
  const auto script = [&](const fs::path& path, const char* mark) {
    std::ofstream(path) << "#!/bin/sh\necho " << mark << " >>" << (dir_.path() / "ran.log") << "\n";
    fs::permissions(path, fs::perms(0755));
  };
  script(work_ / "pkzip", "judged");
  script(work_ / "other", "other");
  ScopedPath again(".:" + bin1_.string());
  ProgramChoice zip = findProgram("Pkzip.exe");
  ASSERT_EQ(zip.candidates, paths({work_ / "pkzip"}));
  fs::rename(work_ / "other", work_ / "pkzip");
  Console console;
  ChildStart start = runProgram(console, zip, "");
  EXPECT_TRUE(start.started);
  EXPECT_EQ(testing::fileText(dir_.path() / "ran.log"), "judged\n");
}

TEST(CommandTail, SplitsWordsAndRedirectionsAndNothingElse) {
  struct Case {
    const char* tail;
    std::vector<std::string> words;
    std::string input;
    std::string output;
    bool append = false;
    bool incomplete = false;
  };
  const std::vector<Case> cases = {
      {" a FILES FILES.lst > nul", {"a", "FILES", "FILES.lst"}, "", "/dev/null"},
      {"-k -z FILES.zip<comment.txt", {"-k", "-z", "FILES.zip"}, "comment.txt", ""},
      {"a>out.txt<in.txt", {"a"}, "in.txt", "out.txt"},
      {"x > NuL", {"x"}, "", "/dev/null"},
      {"x\t>\tlog >> Log.Txt", {"x"}, "", "Log.Txt", true},
      {"a ; touch HACKED", {"a", ";", "touch", "HACKED"}, "", ""},
      {"a $(touch HACKED) `touch HACKED` && | \"q\"",
       {"a", "$(touch", "HACKED)", "`touch", "HACKED`", "&&", "|", "\"q\""}, "", ""},
      {"a >", {"a"}, "", "", false, true},
      {"   ", {}, "", ""},
  };
  for (const Case& c : cases) {
    CommandLine command = parseCommandTail(c.tail);
    EXPECT_EQ(command.words, c.words) << c.tail;
    EXPECT_EQ(command.inputFile, c.input) << c.tail;
    EXPECT_EQ(command.outputFile, c.output) << c.tail;
    EXPECT_EQ(command.appendOutput, c.append) << c.tail;
    EXPECT_EQ(command.incomplete, c.incomplete) << c.tail;
  }
}

class CommandInterpreterTest : public ::testing::Test {
 protected:
  CommandInterpreterTest() : inside_(dir_.path()) {}
  bool exists(const char* name) const { return fs::exists(dir_.path() / name); }
  std::string read(const char* name) const { return testing::fileText(dir_.path() / name); }
  TempDir dir_;
  ScopedWorkingDir inside_;
  Console console_;
};

TEST_F(CommandInterpreterTest, NothingInATailStartsASecondCommand) {
  for (const char* tail : {"/C/bin/echo a; touch HACKED > out.txt",
                           "/C/bin/echo a $(touch HACKED) > out.txt",
                           "/C/bin/echo a `touch HACKED` > out.txt",
                           "/C/bin/echo a && touch HACKED | touch HACKED > out.txt"}) {
    runCommandInterpreter(console_, tail);
    EXPECT_FALSE(exists("HACKED")) << tail;
    std::string said = read("out.txt");
    EXPECT_EQ(said.substr(0, 1), "a") << tail;
    EXPECT_NE(said.find("touch HACKED"), std::string::npos) << tail;
  }
  EXPECT_EQ(read("out.txt"), "a && touch HACKED | touch HACKED\n");
}

TEST_F(CommandInterpreterTest, RedirectionsFeedAndCaptureTheChild) {
  std::ofstream(dir_.path() / "Comment.TXT") << "A comment\nof two lines\n";
  runCommandInterpreter(console_, "/c/bin/cat<comment.txt>OUT.TXT");
  EXPECT_EQ(read("OUT.TXT"), "A comment\nof two lines\n");

  // An output file of another case is replaced, not joined by a second one.
  runCommandInterpreter(console_, "/C /bin/echo again > out.txt");
  EXPECT_EQ(read("OUT.TXT"), "again\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 2);
  runCommandInterpreter(console_, "/C /bin/echo more >> Out.Txt");
  EXPECT_EQ(read("OUT.TXT"), "again\nmore\n");

  // Without a redirection the child reads an empty input and does not wait for a keyboard.
  runCommandInterpreter(console_, "/C/bin/cat > empty.txt");
  EXPECT_EQ(read("empty.txt"), "");

  runCommandInterpreter(console_, "/C/bin/echo nothing > NUL");
  EXPECT_FALSE(exists("NUL"));
  EXPECT_FALSE(exists("nul"));
}

TEST_F(CommandInterpreterTest, TheChildsConsoleOutputIsDiscarded) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  runCommandInterpreter(console_, "/C/bin/echo shown");
  runCommandInterpreter(console_, "/C/bin/ls /no/such/directory > listing.txt");
  runProgram(console_, {"echo", {"/bin/echo"}}, " shown too");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(read("listing.txt"), "");
}

TEST_F(CommandInterpreterTest, WhatCannotRunIsNotRunAndNotReported) {
  const std::string longTail = "/C/bin/echo " + std::string(120, 'x') + " > cut.txt";
  for (const std::string& tail : std::vector<std::string>{
           "/C/bin/echo ran > ran.txt < missing.txt",  // the input file is missing
           "/C/bin/echo ran > nodir/ran.txt",          // the output file cannot be made
           "/C/bin/echo ran >",                        // no file named
           "/bin/echo ran > ran.txt",                  // no "/C"
           longTail,                                   // the redirection is cut off
       })
    runCommandInterpreter(console_, tail);
  EXPECT_FALSE(exists("ran.txt"));
  EXPECT_FALSE(exists("cut.txt"));

  // Failing and missing programs are not looked at.
  runCommandInterpreter(console_, "/C/bin/false > false.txt");
  EXPECT_TRUE(exists("false.txt"));
  runCommandInterpreter(console_, "/C/no/such/program > none.txt");
  runCommandInterpreter(console_, "/C" + fs::current_path().string() + " > none.txt");
  runProgram(console_, {"ARJ.exe", {fs::current_path().string()}}, " a FILES FILES.lst");
}

// A child still running at its time limit is stopped with its whole process group, a helper
// that ignores SIGTERM included, and waited for; the result says which program it was. A child
// that ends in time is left alone.
TEST_F(CommandInterpreterTest, AChildPastItsTimeLimitIsStoppedWithItsGroup) {
  const fs::path program = dir_.path() / "spinner";
  std::ofstream(program) << "#!/bin/sh\n(trap '' TERM; exec sleep 60) &\necho $! >helper.pid\nwait\n";
  fs::permissions(program, fs::perms::owner_all);
  for (bool direct : {true, false}) {
    ChildStart start = direct ? runProgram(console_, {"spinner", {program.string()}}, "",
                                           std::chrono::milliseconds(300))
                              : runCommandInterpreter(console_, "/C" + program.string(),
                                                      std::chrono::milliseconds(300));
    EXPECT_TRUE(start.started);
    EXPECT_TRUE(start.timedOut);
    EXPECT_EQ(start.program, program.string());
    int helper = std::atoi(read("helper.pid").c_str());
    EXPECT_GT(helper, 0);
    EXPECT_TRUE(testing::processEnds(helper)) << (direct ? "runProgram" : "interpreter");
  }
  ChildStart quick =
      runCommandInterpreter(console_, "/C/bin/echo ran > ran.txt", std::chrono::seconds(30));
  EXPECT_TRUE(quick.started);
  EXPECT_FALSE(quick.timedOut);
  EXPECT_EQ(read("ran.txt"), "ran\n");
}

TEST_F(CommandInterpreterTest, FilesTheChildMadeAreFoundIgnoringCase) {
  std::ofstream(dir_.path() / "in.txt") << "x";
  EXPECT_EQ(toHostPath("NEW.LST").path, "NEW.LST");
  runCommandInterpreter(console_, "/C/bin/cp in.txt New.Lst");
  EXPECT_EQ(toHostPath("NEW.LST").path, "New.Lst");
}

TEST_F(CommandInterpreterTest, FilesGoToTheChildAsTheyAreOnDisk) {
  fs::create_directories(dir_.path() / "night lists");
  std::ofstream(dir_.path() / "files.LST") << "x";
  std::ofstream(dir_.path() / "night lists" / "Comment.Txt") << "x";
  const std::string printer = "/C/usr/bin/printf [%s]\\n ";
  CommandTail tail(printer);
  tail.addFile("FILES.lst").add(" -z").addFile("NIGHT LISTS\\COMMENT.TXT").add(" ");
  tail.addFile("MISSING.TXT").add(" > out.txt");
  runCommandInterpreter(console_, tail);
  EXPECT_EQ(read("out.txt"), "[files.LST]\n[-znight lists/Comment.Txt]\n[MISSING.TXT]\n");

  // The DOS limit counts the name as written, and cuts it as DOS would; a redirection's file is
  // opened by its name in any case.
  std::ofstream(dir_.path() / "In.Txt") << "fed";
  CommandTail cut(printer + std::string(126 - printer.size() - 3, 'x'));
  cut.addFile("FILES.lst");
  CommandTail fed("/C/bin/cat <");
  fed.addFile("IN.TXT").add(">").addFile("OUT.TXT");
  runCommandInterpreter(console_, fed);
  EXPECT_EQ(read("out.txt"), "fed");
  cut.add(" > out.txt");
  EXPECT_EQ(parseCommandTail(cut).words.back(), std::string(126 - printer.size() - 3, 'x') + "FIL");
}

/// Records the moment the console is drawn at once.
class FlushRecorder : public TerminalRenderer {
 public:
  explicit FlushRecorder(std::vector<std::string>& events) : events_(events) {}
  void draw(const Screen&, bool, bool now) override {
    if (now) events_.push_back("drawn");
  }
  void restore(const Screen&) override {}
  void bell() override {}

 private:
  std::vector<std::string>& events_;
};

TEST_F(CommandInterpreterTest, ThePanelIsDrawnBeforeTheChildRuns) {
  std::vector<std::string> events;
  Console console(std::make_unique<FlushRecorder>(events));
  console.write("Zipping Files List              ");
  runCommandInterpreter(console, "/C/bin/echo > run.txt");
  EXPECT_EQ(events, std::vector<std::string>{"drawn"});
  runProgram(console, {"true", {"/bin/true"}}, "");
  EXPECT_EQ(events, (std::vector<std::string>{"drawn", "drawn"}));
}

TEST_F(CommandInterpreterTest, TheHostArchiversTakeTheTailsAsTheyStand) {
  QX_NEEDS_TOOL(fs::exists("/usr/bin/zip"), "zip (/usr/bin/zip)");
  QX_NEEDS_TOOL(fs::exists("/usr/bin/arj"), "arj (/usr/bin/arj)");
  ScopedPath path("/usr/bin:/bin");
  std::ofstream(dir_.path() / "FILES.lst") << "The list\r\n";
  std::ofstream(dir_.path() / "comment.txt") << "Our board\r\n";
  std::string zip = findProgram("Pkzip.exe").candidates.at(0);
  EXPECT_EQ(zip, "/usr/bin/zip");
  runCommandInterpreter(console_, "/C" + zip + " -q FILES FILES.lst > nul");
  EXPECT_TRUE(exists("FILES.zip"));
  runCommandInterpreter(console_, "/c" + zip + " -k -z FILES.zip<comment.txt");
  EXPECT_NE(read("FILES.zip").find("Our board"), std::string::npos);

  ProgramChoice arj = findProgram("ARJ.exe");
  EXPECT_EQ(arj.candidates.at(0), "/usr/bin/arj");
  runProgram(console_, arj, " a FILES FILES.lst -z" + (dir_.path() / "comment.txt").string());
  EXPECT_TRUE(exists("FILES.arj"));
  EXPECT_NE(read("FILES.arj").find("Our board"), std::string::npos);
}

}  // namespace
}  // namespace qx
