// The archiver step: the command tails, the order of the runs (seen by a stand-in archiver that
// records how it was called), and the real zip and arj making archives that hold the lists.
#include "pack/archiver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "board/board_writer.h"
#include "pack/pack_recorder.h"
#include "platform/child_program.h"
#include "platform/console.h"
#include "support/temp_dir.h"
#include "support/whole_run.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
using testing::shellQuote;
using Step = PackProgress::Step;

/// The tail as DOS would hold it: its pieces one after the other, each file as the system named it.
std::string dosForm(const CommandTail& tail) {
  std::string form;
  // The pieces are joined without a separator, so every blank in the result comes from the pieces
  // themselves.
  for (const CommandTail::Piece& piece : tail.pieces()) form += piece.text;
  return form;
}

TEST(ArchiverTails, AreJoinedAsTheArchiversExpectThem) {
  // The program counts as its DOS name in the tail's DOS form; it is handed over as its path.
  const ProgramChoice zip{"Pkzip.exe", {"/usr/bin/zip"}};
  // An empty switch text still leaves its blanks in the ZIP tail, hence the two before FILES. The
  // ARJ tail has no /C and no program name and starts with a blank; its comment file, when there
  // is one, follows -z without a space.
  struct Case {
    std::string tail;
    std::string expected;
  } const cases[] = {
      {dosForm(pkzipListTail(zip, "", "FILES")), "/CPkzip.exe  FILES FILES.lst > nul"},
      {dosForm(pkzipListTail(zip, "-9 -q", "NEWFILES")),
       "/CPkzip.exe -9 -q NEWFILES NEWFILES.lst > nul"},
      {dosForm(pkzipCommentTail(zip, "FILES", "COMMENT.TXT")),
       "/cPkzip.exe -k -z FILES.zip<COMMENT.TXT"},
      {dosForm(arjTail("a", "FILES", "")), " a FILES FILES.lst"},
      {dosForm(arjTail("a -e", "NEWFILES", "C:\\BBS\\COMMENT.TXT")),
       " a -e NEWFILES NEWFILES.lst -zC:\\BBS\\COMMENT.TXT"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.tail, c.expected);
}

// The CR LF line ends and the bytes above 0x7F show whether an archive keeps the list byte for
// byte, without any conversion of text.
constexpr std::string_view kCompleteList = "QUENDRIX list\r\n\xDB\xDB files \xB0\r\n";
constexpr std::string_view kNewList = "New files\r\n";
constexpr std::string_view kComment = "Call our board!\r\nOpen all night\r\n";

// The lists are on disk from the start, while the comment file is only named in the options. A
// test that needs it writes it, and one that does not gets the missing file case once addComment
// is set.
class Archiver : public ::testing::Test {
 protected:
  Archiver() : cwd_(dir_.path()) {
    options_.listName = "FILES";
    options_.compression = "ZIP";
    options_.commentFile = "COMMENT.TXT";
    board::writeFile(host("FILES.lst"), kCompleteList);
    board::writeFile(host("NEWFILES.lst"), kNewList);
  }

  std::string host(const std::string& relative) const { return (dir_.path() / relative).string(); }

  /// A stand-in archiver in the working directory that writes its name, its arguments, one per
  /// line in brackets, and what it reads on standard input into calls.log. It carries its name:
  /// started from its descriptor, it sees none in $0.
  void installRecorder(const std::string& name) {
    // "$@" in quotes keeps an argument with blanks in one pair of brackets, so the log shows how
    // the tail was split into words. The final cat copies a redirected comment into the log.
    std::string script =
        "#!/bin/sh\n"
        "printf '%s\\n' " + name + " >> calls.log\n"
        "for word in \"$@\"; do printf '[%s]\\n' \"$word\" >> calls.log; done\n"
        "cat >> calls.log\n";
    board::writeFile(host(name), script);
    fs::permissions(host(name), fs::perms::owner_all);
  }
  std::string calls() const {
    // No log means that no archiver was called, which the tests compare as an empty text.
    return fs::exists(host("calls.log")) ? board::readText(host("calls.log")) : "";
  }
  // The qx:: is needed: this member hides the free function of the same name.
  bool runArchiver() { return qx::runArchiver(options_, console_, progress_); }

  /// Runs a shell command in the working directory and gives its standard output.
  std::string outputOf(const std::string& command) const {
    std::string out = host("command.out");
    // The parentheses put the output of a whole chain such as "cd out && arj ..." into one file.
    // Its path is absolute, so a cd inside the command does not move it.
    std::string line = "cd " + shellQuote(dir_.path().string()) + " && (" + command + ") > " +
                       shellQuote(out) + " 2>/dev/null";
    // A command that exits with an error fails the test, but what it had written is still
    // returned.
    EXPECT_EQ(std::system(line.c_str()), 0) << command;
    return board::readText(out);
  }

  testing::TempDir dir_;
  testing::ScopedWorkingDir cwd_;
  Console console_;
  PackOptions options_;
  testing::PackRecorder progress_;
};

TEST_F(Archiver, ZipRunsTheListThenItsCommentThenTheNewList) {
  installRecorder("Pkzip.exe");
  // The comment file is found whatever the case of its name on disk.
  board::writeFile(host("comment.txt"), kComment);
  options_.addComment = true;
  options_.newListName = "NEWFILES";

  // The calls and steps checked below tell the whole outcome, so the result is left aside.
  runArchiver();

  // Each archive gets its comment right after it is made, before the next list is begun. The
  // comment arrives on standard input, so neither "<" nor the file name appears among the
  // arguments; "/C" and "> nul" do not reach the program either.
  EXPECT_EQ(calls(),
            "Pkzip.exe\n[FILES]\n[FILES.lst]\n"
            "Pkzip.exe\n[-k]\n[-z]\n[FILES.zip]\n" +
                std::string(kComment) +
                "Pkzip.exe\n[NEWFILES]\n[NEWFILES.lst]\n"
                "Pkzip.exe\n[-k]\n[-z]\n[NEWFILES.zip]\n" +
                std::string(kComment));
  EXPECT_EQ(progress_.steps, (std::vector<Step>{Step::kZippingList, Step::kAddingZipComments,
                                                Step::kZippingNewList, Step::kAddingZipComments}));
}

TEST_F(Archiver, ZipWithoutNewListOrCommentRunsOnce) {
  // The archiver is found under pkzip too, in small letters and without an extension.
  installRecorder("pkzip");
  EXPECT_TRUE(runArchiver());
  EXPECT_EQ(calls(), "pkzip\n[FILES]\n[FILES.lst]\n");
  EXPECT_EQ(progress_.steps, std::vector<Step>{Step::kZippingList});
}

TEST_F(Archiver, AMissingCommentFileIsShownAfterTheZipRunAndTheRunGoesOn) {
  installRecorder("Pkzip.exe");
  options_.addComment = true;
  options_.newListName = "NEWFILES";
  runArchiver();

  EXPECT_EQ(calls(),
            "Pkzip.exe\n[FILES]\n[FILES.lst]\n"
            "Pkzip.exe\n[NEWFILES]\n[NEWFILES.lst]\n");
  // Two lists go without their comment, yet the operator is told once. The steps for adding
  // comments are left out as well.
  EXPECT_EQ(progress_.commentMissing, 1);
  EXPECT_EQ(progress_.steps, (std::vector<Step>{Step::kZippingList, Step::kZippingNewList}));
}

TEST_F(Archiver, ArjIsRunDirectlyWithTheCommentFileAsTheHostNamesIt) {
  installRecorder("arj");
  board::writeFile(host("comment.txt"), kComment);
  options_.compression = "ARJ";
  options_.archiverSwitches = "a";
  options_.addComment = true;
  options_.newListName = "NEWFILES";

  runArchiver();

  // For ARJ the comment travels as a switch of the same run, so there are two calls and not four.
  // The options say COMMENT.TXT, but the switch carries the spelling found on disk.
  EXPECT_EQ(calls(),
            "arj\n[a]\n[FILES]\n[FILES.lst]\n[-zcomment.txt]\n"
            "arj\n[a]\n[NEWFILES]\n[NEWFILES.lst]\n[-zcomment.txt]\n");
  EXPECT_EQ(progress_.steps,
            (std::vector<Step>{Step::kArjListWithComments, Step::kArjNewListWithComments}));
}

TEST_F(Archiver, AMissingCommentFileIsShownBeforeTheArjRun) {
  installRecorder("ARJ.EXE");
  options_.compression = "ARJ";
  options_.archiverSwitches = "a";
  options_.addComment = true;
  runArchiver();
  EXPECT_EQ(progress_.commentMissing, 1);
  EXPECT_EQ(calls(), "ARJ.EXE\n[a]\n[FILES]\n[FILES.lst]\n");
  // With the comment file missing, the step shown is the one without comments, and the run gets no
  // -z switch.
  EXPECT_EQ(progress_.steps, std::vector<Step>{Step::kArjList});
}

TEST_F(Archiver, ALongSwitchTextIsCutWithTheTail) {
  installRecorder("Pkzip.exe");
  options_.archiverSwitches = std::string(200, 'x');
  runArchiver();
  // "/C", the program's DOS name and a blank come first; the cut leaves part of the switches and
  // no names.
  EXPECT_EQ(calls(), "Pkzip.exe\n[" + std::string(126 - 3 - 9, 'x') + "]\n");

  // The recorder appends, so the log of the ZIP run has to go before the ARJ call is compared.
  fs::remove(host("calls.log"));
  installRecorder("arj");
  options_.compression = "ARJ";
  runArchiver();
  // The ARJ tail begins with just one blank, so 125 switch characters fit into the 126.
  EXPECT_EQ(calls(), "arj\n[" + std::string(125, 'x') + "]\n");
}

TEST_F(Archiver, AnArchiverThatCannotStartIsShownOnThePanelOnceAStep) {
  // The length of 4 is given because the text ends in a zero byte, which would otherwise cut it
  // short. The result starts like a DOS program and is marked executable, but the host cannot run
  // it.
  board::writeFile(host("PKZIP.EXE"), std::string("MZ\x90\x00", 4) + std::string(60, '\0'));
  fs::permissions(host("PKZIP.EXE"), fs::perms::owner_all);
  // Copied into a string before setenv, which may make the pointer from getenv invalid.
  const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // With PATH leading nowhere, no zip installed on the host can step in for the file in the
  // working directory.
  setenv("PATH", host("no-archivers-here").c_str(), 1);
  const std::string reason =
      "Archiver not started: " + host("PKZIP.EXE") + ": not a program of this host";

  // True says that the compression called for an archiver, not that one ran; the failed start is
  // reported through the progress.
  EXPECT_TRUE(runArchiver());
  EXPECT_EQ(progress_.notStarted, std::vector<std::string>{reason});

  // Every run of the step meets the same refusal; the operator is told once.
  options_.newListName = "NEWFILES";
  // A new list and comments raise the step to as many as four runs, all of the same program.
  options_.addComment = true;
  board::writeFile(host("COMMENT.TXT"), kComment);
  progress_.notStarted.clear();
  runArchiver();
  EXPECT_EQ(progress_.notStarted, std::vector<std::string>{reason});
  // The environment belongs to the whole test process, and later tests need the real PATH to find
  // the host's archivers.
  setenv("PATH", savedPath.c_str(), 1);
}

// Ten minutes, and ten seconds for each MiB of the list begun; a whole number of seconds in the
// setting takes its place, anything else there is not looked at.
TEST(ArchiverTimeLimit, GrowsWithTheListUnlessSetInSeconds) {
  // A MiB counts as soon as it is begun: 1 byte and exactly 1 MiB both give 600 + 10 seconds, one
  // byte more gives 620, and 150 MiB give 600 + 1500. Zero, a negative number, "2s" and an empty
  // text fall back to this sum.
  constexpr uint64_t kMiB = 1024 * 1024;
  struct Case {
    const char* setting;  ///< nullptr: not set
    uint64_t listBytes;
    long long seconds;
  } const cases[] = {
      {nullptr, 0, 600},       {nullptr, 1, 610},      {nullptr, kMiB, 610},
      {nullptr, kMiB + 1, 620}, {nullptr, 150 * kMiB, 2100},
      {"2", 150 * kMiB, 2},    {"86400", 0, 86400},
      {"0", kMiB, 610},        {"-5", kMiB, 610},      {"2s", kMiB, 610}, {"", kMiB, 610},
  };
  for (const Case& c : cases) {
    // An unset variable and an empty one are separate cases, and setenv must not be given a null
    // pointer.
    if (c.setting)
      setenv(kArchiverLimitVariable, c.setting, 1);
    else
      unsetenv(kArchiverLimitVariable);
    EXPECT_EQ(archiverTimeLimit(c.listBytes).count(), c.seconds)
        << (c.setting ? c.setting : "unset") << " " << c.listBytes;
  }
  // Otherwise the last setting would stay in force for the tests that follow.
  unsetenv(kArchiverLimitVariable);
}

TEST_F(Archiver, OtherCompressionsRunNoArchiver) {
  installRecorder("Pkzip.exe");
  installRecorder("arj");
  for (const char* compression : {"", "NO", "zip", "RAR"}) {
    options_.compression = compression;
    EXPECT_FALSE(runArchiver()) << compression;
  }
  EXPECT_EQ(calls(), "");
  EXPECT_TRUE(progress_.steps.empty());
}

TEST_F(Archiver, TheHostZipArchivesBothListsWithTheComment) {
  board::writeFile(host("COMMENT.TXT"), kComment);
  options_.addComment = true;
  options_.newListName = "NEWFILES";
  runArchiver();

  // With -p unzip writes just the file's bytes to standard output, so the list can be compared
  // exactly.
  EXPECT_EQ(outputOf("unzip -p FILES.zip FILES.lst"), kCompleteList);
  EXPECT_EQ(outputOf("unzip -p NEWFILES.zip NEWFILES.lst"), kNewList);
  for (const char* archive : {"FILES.zip", "NEWFILES.zip"}) {
    std::string comment = outputOf(std::string("unzip -z ") + archive);
    // The output also names the archive, so the comment's first and last lines are searched for
    // instead of comparing the whole text.
    EXPECT_NE(comment.find("Call our board!"), std::string::npos) << comment;
    EXPECT_NE(comment.find("Open all night"), std::string::npos) << comment;
  }
}

TEST_F(Archiver, TheHostZipArchivesWithoutACommentWhenItsFileIsMissing) {
  options_.addComment = true;
  runArchiver();
  EXPECT_EQ(outputOf("unzip -p FILES.zip FILES.lst"), kCompleteList);
  // For an archive without a comment unzip -z prints nothing beyond this line.
  EXPECT_EQ(outputOf("unzip -z FILES.zip"), "Archive:  FILES.zip\n");
}

TEST_F(Archiver, TheHostArjArchivesBothListsWithAndWithoutTheComment) {
  options_.compression = "ARJ";
  options_.archiverSwitches = "a";
  options_.newListName = "NEWFILES";
  options_.addComment = true;
  board::writeFile(host("comment.txt"), kComment);
  runArchiver();

  // The lists are unpacked into a directory of their own. In the working directory the originals
  // already stand under the same names and could pass for unpacked files.
  fs::create_directories(host("out"));
  outputOf("cd out && arj e -y ../FILES.arj && arj e -y ../NEWFILES.arj");
  EXPECT_EQ(board::readText(host("out/FILES.lst")), kCompleteList);
  EXPECT_EQ(board::readText(host("out/NEWFILES.lst")), kNewList);
  for (const char* archive : {"FILES.arj", "NEWFILES.arj"})
    EXPECT_NE(outputOf(std::string("arj l ") + archive).find("Open all night"), std::string::npos);

  fs::remove(host("comment.txt"));
  // The switch "a" adds to an archive that exists, and the old one would bring its comment along.
  fs::remove(host("FILES.arj"));
  runArchiver();
  EXPECT_EQ(outputOf("arj l FILES.arj").find("Open all night"), std::string::npos);
  // Emptied so that the list checked below can only come from the second archive.
  fs::remove_all(host("out"));
  fs::create_directories(host("out"));
  outputOf("cd out && arj e -y ../FILES.arj");
  EXPECT_EQ(board::readText(host("out/FILES.lst")), kCompleteList);
}

TEST_F(Archiver, ASwitchTextCannotStartAnotherCommand) {
  // Read by a shell, each of these texts would create HACKED in the working directory. Handed on
  // as plain words they are arguments for the archiver and nothing more.
  const char* attempts[] = {"; touch HACKED", "$(touch HACKED)", "`touch HACKED`", "| touch HACKED",
                            "&& touch HACKED"};
  // Both kinds are tried because their tails are built differently: the ZIP tail has the form of a
  // DOS shell command, the ARJ tail does not.
  for (const char* compression : {"ZIP", "ARJ"}) {
    for (const char* switches : attempts) {
      options_.compression = compression;
      options_.archiverSwitches = switches;
      // Whether the archiver accepts such words does not matter here, so its result is not
      // checked.
      runArchiver();
      EXPECT_FALSE(fs::exists(host("HACKED"))) << compression << " " << switches;
    }
  }
}

TEST_F(Archiver, AZipStandInInTheWorkingDirectoryComesBeforeTheHostZip) {
  board::writeFile(host("Pkzip.exe"), "#!/bin/sh\ntouch STAND_IN_RAN\n");
  fs::permissions(host("Pkzip.exe"), fs::perms::owner_all);
  runArchiver();
  EXPECT_TRUE(fs::exists(host("STAND_IN_RAN")));
  EXPECT_FALSE(fs::exists(host("FILES.zip")));
}

}  // namespace
}  // namespace qx
