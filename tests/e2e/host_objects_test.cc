// Whole runs on a board whose host has what DOS had not: owners and permissions, symbolic links,
// FIFOs and devices, closed standard descriptors. Each case is one a board's callers or its
// schedule can bring about; the run must neither lose the board's data nor hang.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "board/board_writer.h"
#include "host/dir_entry.h"
#include "support/board_fixture.h"
#include "support/needed_tool.h"
#include "support/other_user.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using board::readText;
using board::writeFile;

class HostObjects : public BoardFixture {
 protected:
  HostObjects() { layOutStandardBoard(); }
};

// --- Measuring needs no write access ----------------------------------------------------------

// The schedule runs as one user, the board's uploads belong to another with mode 0644, and one
// file carries the read-only attribute. With the directory update and the import on, every file
// that is there is measured: its size written back, its Files.BBS line imported with its size;
// none is listed OFFLINE and no size becomes 0.
TEST_F(HostObjects, FilesOfAnotherOwnerAreMeasured) {
  QX_NEEDS_TOOL(canRunAsOtherUser(), "setpriv, run as root (to run as another user)");
  config.line(8) = "Y";
  config.line(9) = "S";
  config.line(22) = "Y";
  makeFile(bbs("Files/Util/upload.zip"), 1000);
  writeFile(bbs("Files/Util/Files.BBS"), "UPLOAD.ZIP    Uploaded by a caller\r\n");
  // The run's user owns the board's data and the working directory; the uploads are the board's.
  std::string board = shellQuote(root_.path().string());
  ASSERT_EQ(std::system((std::string("chown -R ") + kOtherUser + " " + board).c_str()), 0);
  for (const char* upload : {"Files/Util/CLUBCALC.ZIP", "Files/Util/upload.zip",
                             "Files/Util/Files.BBS"}) {
    fs::path file = bbs(upload);
    ASSERT_EQ(std::system(("chown 0:0 " + shellQuote(file.string())).c_str()), 0);
    fs::permissions(file, fs::perms(0644));
  }
  fs::permissions(bbs("Files/Util/Tree.Com"), fs::perms(0444));

  ProgramCopy program;
  WholeRun result = runScript(std::string(kAsOtherUser) + " " + programCommand("", program.path()) +
                              " </dev/null >\"$OUT\" 2>\"$ERR\"");
  ASSERT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");

  std::vector<DirEntry> records = readDirFile(bbs("Files/Util/Util.Dir"));
  ASSERT_EQ(records.size(), 8u);
  EXPECT_EQ(records[1].fileName.text(), "CLUBCALC.ZIP");
  EXPECT_EQ(records[1].sizeBlocks, (2240 * 128 + 4000) / 128);
  EXPECT_EQ(records[5].fileName.text(), "TREE    .COM");
  EXPECT_EQ(records[5].sizeBlocks, 4);
  EXPECT_EQ(records[7].fileName.text(), "UPLOAD  .ZIP");
  EXPECT_EQ(records[7].sizeBlocks, 1000 / 128);
  std::string list = readText(work("FILES.lst"));
  for (const char* line : {"CLUBCALC.ZIP*  290,720 ", "TREE    .COM       549 ",
                           "UPLOAD  .ZIP*    1,000 "})
    EXPECT_NE(list.find(line), std::string::npos) << line << "\n" << list;
}

// --- Links planted in the board's directories ------------------------------------------------

// A caller with write access to an area's directory plants files.qdx as a link: once dangling,
// to make the run create a file outside the board, once to a file elsewhere (one that reads as a
// count, so the import goes on to write), to have it overwritten. The import replaces the link
// with its own work file and touches neither target.
TEST_F(HostObjects, LinkAtTheWorkFileIsReplacedNotFollowed) {
  config.line(22) = "Y";
  makeFile(bbs("Files/Util/upload.zip"), 1000);
  writeFile(bbs("Files/Util/Files.BBS"), "UPLOAD.ZIP    Uploaded by a caller\r\n");
  const std::string outside = root_.file("outside/counter");
  for (bool dangling : {true, false}) {
    SCOPED_TRACE(dangling ? "dangling link" : "link to a file");
    fs::remove(outside);
    if (!dangling) {
      writeFile(outside, "0\n");
      fs::last_write_time(outside, fs::last_write_time(bbs("Files/Util/Files.BBS")) - 24h);
    }
    fs::remove(bbs("Files/Util/files.qdx"));
    fs::create_symlink(outside, bbs("Files/Util/files.qdx"));

    WholeRun result = run();
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    if (dangling) {
      EXPECT_FALSE(fs::exists(outside)) << "created outside the board";
    } else {
      EXPECT_EQ(readText(outside), "0\n");
    }
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(bbs("Files/Util/files.qdx"))));
    EXPECT_EQ(readText(bbs("Files/Util/files.qdx")), "1\r\n");
  }
}

// An uploader who can make symbolic links plants one at Files.BBS, to a file only root may read,
// whose lines name a file the uploader has put in the area. The nightly run as root reads no
// Files.BBS through the link: nothing of the file reaches the .DIR file or the lists.
TEST_F(HostObjects, AFilesBbsLinkToARootOnlyFileIsNotRead) {
  config.line(22) = "Y";
  const std::string secret = root_.file("etc/shadow");
  fs::create_directories(fs::path(secret).parent_path());
  writeFile(secret, "SHADOW.TXT    root:$6$Qx1p8w$kq2L7v9Hs0M3:19000:0:99999:7:::\r\n");
  fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
  makeFile(bbs("Files/Util/shadow.txt"), 300);
  fs::create_symlink(secret, bbs("Files/Util/Files.BBS"));
  const std::string dirBefore = readText(bbs("Files/Util/Util.Dir"));

  WholeRun result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(readText(bbs("Files/Util/Util.Dir")), dirBefore);
  EXPECT_EQ(readText(work("FILES.lst")).find("root:"), std::string::npos);
  EXPECT_FALSE(fs::exists(fs::symlink_status(bbs("Files/Util/files.qdx"))));
}

// An uploader who may write an area's directory plants a link to a file only root may read,
// with a Files.BBS line naming it; the sysop has linked a file into the area on purpose. The
// nightly run as root follows the sysop's link alone: the uploader's is not imported, and once
// the sysop's link is the uploader's too, confirming the sizes finds it missing and the
// request list no longer offers it.
TEST_F(HostObjects, AnotherUsersLinkInAnAreaIsAFileThatIsNotThere) {
  QX_NEEDS_TOOL(canRunAsOtherUser(), "setpriv, run as root (to run as another user)");
  const auto giveToUploader = [](const std::string& path) {
    ASSERT_EQ(std::system(("chown -h " + std::string(kOtherUser) + " " + shellQuote(path)).c_str()),
              0);
  };
  const std::string secret = root_.file("rootonly/secret.key");
  makeFile(secret, 4242);
  fs::permissions(fs::path(secret).parent_path(), fs::perms::owner_all);
  fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
  const std::string shared = root_.file("shared/manual.txt");
  makeFile(shared, 3000);
  fs::create_symlink(secret, bbs("Files/Util/SHADOW.TXT"));
  giveToUploader(bbs("Files/Util/SHADOW.TXT"));
  fs::create_symlink(shared, bbs("Files/Util/MANUAL.TXT"));
  writeFile(bbs("Files/Util/Files.BBS"),
            "SHADOW.TXT    A harmless text file\r\nMANUAL.TXT    The sysop's manual\r\n");
  config.line(10) = "C";
  config.line(22) = "Y";

  WholeRun result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  std::vector<DirEntry> records = readDirFile(bbs("Files/Util/Util.Dir"));
  ASSERT_EQ(records.size(), 8u);
  EXPECT_EQ(records[7].fileName.text(), "MANUAL  .TXT");
  EXPECT_EQ(records[7].sizeBlocks, 3000 / 128);
  EXPECT_EQ(readText(work("FILES.lst")).find("SHADOW"), std::string::npos);
  EXPECT_EQ(readText(work("okfile.lst")).find("SHADOW"), std::string::npos);
  EXPECT_NE(readText(work("okfile.lst")).find("MANUAL.TXT"), std::string::npos);

  giveToUploader(bbs("Files/Util/MANUAL.TXT"));
  config.line(7) = "Y";
  result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(readText(work("okfile.lst")).find("MANUAL"), std::string::npos);
  EXPECT_EQ(readText(work("FILES.lst")).find("3,000"), std::string::npos);
}

// A caller with write access to an area's directory (the list area too) deletes its .DIR file and
// plants a link there to a file elsewhere, one the run's user alone may write: empty, or a whole
// number of records. With the import, the directory update and the list archive's refresh on,
// the run would append to it, write sizes into it and rewrite its entries. It takes the link for a
// .DIR file that is not there instead: the area gets the missing file's alarm, the list area the
// report of a missing one, and the outside file keeps every byte.
TEST_F(HostObjects, LinkAtAnAreasDirFileIsNotWrittenThrough) {
  QX_NEEDS_PROGRAM("zip");
  config.line(7) = "Y";
  config.line(8) = "Y";
  config.line(15) = "ZIP";
  config.line(17) = "Y";
  config.line(22) = "Y";
  makeFile(bbs("Files/Util/upload.zip"), 1000);
  writeFile(bbs("Files/Util/Files.BBS"), "UPLOAD.ZIP    Uploaded by a caller\r\n");
  // Stale sizes for the write-back, the archive's name for the refresh.
  const std::vector<uint8_t> records = board::dirFileBytes(
      {entryDated("tree.com", 1, 700, "Directory tree"),
       entryDated("files.zip", 1, 30, "Complete list of the files on this board")});
  const std::string outside = root_.file("outside/records");
  struct Planted {
    const char* dirFile;
    int exitCode;
    std::string standardError;
  };
  for (const Planted& planted :
       {Planted{"Files/Util/Util.Dir", 0, "MISSING DIR FILE !!!\n"},
        Planted{"Files/Lists/Lists.Dir", 2,
                "MISSING DIR FILE !!!\n"
                "I/O Error 2 (File not found) opening C:\\FILES\\LISTS\\LISTS.DIR\n"}}) {
    for (const std::vector<uint8_t>& content : {std::vector<uint8_t>{}, records}) {
      SCOPED_TRACE(std::string(planted.dirFile) + ", " + std::to_string(content.size()) + " bytes");
      ASSERT_EQ(content.size() % kDirEntrySize, 0u);
      layOutStandardBoard();
      writeFile(outside, content);
      fs::remove(bbs(planted.dirFile));
      fs::create_symlink(outside, bbs(planted.dirFile));

      WholeRun result = run();
      EXPECT_EQ(result.exitCode, planted.exitCode) << result.standardError;
      EXPECT_EQ(withoutNamingLines(result.standardError), planted.standardError);
      EXPECT_TRUE(board::readFile(outside) == content) << "written through the link";
      EXPECT_TRUE(fs::is_symlink(fs::symlink_status(bbs(planted.dirFile))));
      fs::remove(bbs(planted.dirFile));  // the next board is laid out afresh
    }
  }
}

// --- An unreachable area directory changes nothing ----------------------------------------

// Tonight's drive map lacks the CD-ROM drive, and another area's directory is not mounted. With
// the directory update on, their entries are listed as missing files are, but no size in their
// .DIR files becomes 0: nothing happened to the files. Each directory is named once.
TEST_F(HostObjects, UnreachableAreaDirectoryLeavesItsDirFileAlone) {
  config.line(6) = "Y";
  config.line(8) = "Y";
  config.line(9) = "S";
  std::vector<uint8_t> table = board::readFile(bbs("Data/Fboards.DAT"));
  std::vector<uint8_t> unreachable = board::areaTableBytes({
      {"CD-ROM Shareware", "@CDROM", "E:\\SHARE\\", "", 10, 'A'},
      {"Not Mounted", "@MOUNT", "C:\\MNT\\NAS\\", "", 10, 'A'},
  });
  table.insert(table.end(), unreachable.begin(), unreachable.end());
  writeFile(bbs("Data/Fboards.DAT"), table);
  for (const char* dir : {"Data/CDROM.DIR", "Data/MOUNT.DIR"})
    writeDir(dir, {entryDated("pkz204g.exe", 1600, 40, "Shareware archiver"),
                   entryDated("arj241.exe", 900, 40, "Another archiver")});
  const std::string cdrom = readText(bbs("Data/CDROM.DIR"));
  const std::string mount = readText(bbs("Data/MOUNT.DIR"));

  WholeRun result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "Cannot Reach E:\\SHARE\\\nCannot Reach C:\\MNT\\NAS\\\n");
  EXPECT_TRUE(readText(bbs("Data/CDROM.DIR")) == cdrom) << "sizes of a drive not mapped zeroed";
  EXPECT_TRUE(readText(bbs("Data/MOUNT.DIR")) == mount) << "sizes of a missing directory zeroed";
  std::string list = readText(work("FILES.lst"));
  EXPECT_NE(list.find("PKZ204G .EXE   OFFLINE Shareware archiver"), std::string::npos) << list;
  // The other areas are confirmed and written back as ever.
  EXPECT_EQ(readDirFile(bbs("Files/Util/Util.Dir"))[1].sizeBlocks, (2240 * 128 + 4000) / 128);
}

// --- A path never leaves its drive ---------------------------------------------------------------

// An area whose path climbs above the drive's root ("C:\FILES\..\..\OUTSIDE\") reaches the
// directory OUTSIDE of the drive's own root, as under DOS, not the host directory beside the drive;
// there the run imports, lists and writes nothing.
TEST_F(HostObjects, DotDotStaysAtTheDrivesRoot) {
  config.line(22) = "Y";
  const std::string outside = root_.file("OUTSIDE");
  fs::create_directories(outside);
  writeFile(outside + "/OUT.DIR",
            board::dirFileBytes({entryDated("secret.txt", 8, 1, "A file beside the drive")}));
  makeFile(outside + "/secret.txt", 1024);
  makeFile(outside + "/passwd", 1024);
  writeFile(outside + "/Files.BBS", "PASSWD        Imported from beside the drive\r\n");
  std::vector<uint8_t> table = board::readFile(bbs("Data/Fboards.DAT"));
  std::vector<uint8_t> climbing =
      board::areaTableBytes({{"Climbing", "OUT", "C:\\FILES\\..\\..\\OUTSIDE\\", "", 10, 'A'}});
  table.insert(table.end(), climbing.begin(), climbing.end());
  writeFile(bbs("Data/Fboards.DAT"), table);
  const std::string before = readText(outside + "/OUT.DIR");

  WholeRun result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(withoutNamingLines(result.standardError), "MISSING DIR FILE !!!\n");
  EXPECT_FALSE(fs::exists(outside + "/files.qdx"));
  EXPECT_TRUE(readText(outside + "/OUT.DIR") == before) << "imported into";
  EXPECT_EQ(readText(work("FILES.lst")).find("SECRET"), std::string::npos);
}

// --- The request list offers only files inside the areas ---------------------------------------

// Entries whose stored names hold a line break, a path or a control character give no line of
// the complete request list: a remote system could otherwise request "C:\*.*" or the board's data
// directory. Every other entry's line is as it was without them.
TEST_F(HostObjects, RequestListLeavesOutNamesThatReachOutOfTheArea) {
  config.line(10) = "C";
  WholeRun plain = run();
  ASSERT_EQ(plain.exitCode, 0) << plain.standardError;
  const std::string requests = readText(work("okfile.lst"));

  std::vector<uint8_t> dir = board::readFile(bbs("Files/Util/Util.Dir"));
  std::vector<DirEntry> added;
  for (const char* name : {"X\r\nC:\\*.*", "..\\..\\DATA\\", "..", "EVIL\x1B[2J", "A:\\"}) {
    DirEntry entry = board::makeEntry(entryDated("placeholder", 10, 2, "Planted"));
    entry.fileName.assign(name);
    added.push_back(entry);
  }
  std::vector<uint8_t> records = board::dirFileBytes(added, false);
  dir.insert(dir.end(), records.begin(), records.end());
  writeFile(bbs("Files/Util/Util.Dir"), dir);

  WholeRun result = run();
  ASSERT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(readText(work("okfile.lst")), requests);
  EXPECT_NE(readText(work("FILES.lst")).find("Planted"), std::string::npos) << "still listed";
}

// A caller may upload a file named "*.*" (a host allows it) and describe it in Files.BBS; another
// node may store "WHAT?.ZIP". Each is imported and listed, but a wildcard in the request list
// would offer every file of the directory, so neither gets a line there.
TEST_F(HostObjects, RequestListHoldsNoWildcard) {
  config.line(10) = "C";
  config.line(22) = "Y";
  WholeRun plain = run();
  ASSERT_EQ(plain.exitCode, 0) << plain.standardError;
  const std::string requests = readText(work("okfile.lst"));

  makeFile(bbs("Files/Util/*.*"), 4000);
  writeFile(bbs("Files/Util/Files.BBS"), board::crlfLines({"*.*           Every file, by its name"}));
  std::vector<uint8_t> dir = board::readFile(bbs("Files/Util/Util.Dir"));
  DirEntry questioned = board::makeEntry(entryDated("WHAT?.ZIP", 10, 2, "A name with a question mark"));
  std::vector<uint8_t> planted = board::dirFileBytes({questioned}, false);
  dir.insert(dir.end(), planted.begin(), planted.end());
  writeFile(bbs("Files/Util/Util.Dir"), dir);

  WholeRun result = run();
  ASSERT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(readText(work("okfile.lst")), requests);
  const std::string list = readText(work("FILES.lst"));
  EXPECT_NE(list.find("Every file, by its name"), std::string::npos) << list;
  EXPECT_NE(list.find("A name with a question mark"), std::string::npos) << list;
}

// --- FIFOs and devices never hold the run ---------------------------------------------------

/// Puts a FIFO, which no process ever writes, where `hostPath` was.
void makeFifo(const std::string& hostPath) {
  fs::remove(hostPath);
  fs::create_directories(fs::path(hostPath).parent_path());
  ASSERT_EQ(std::system(("mkfifo " + shellQuote(hostPath)).c_str()), 0) << hostPath;
}

struct NotAFile {
  const char* name;
  std::function<void(HostObjects&)> apply;
  int exitCode;
  std::string standardError;
  /// What the complete list must hold afterwards; empty: not looked at.
  std::string listHolds = "";
};

const std::vector<NotAFile>& notFiles() {
  static const std::vector<NotAFile> table = {
      // Optional inputs: a file that is not there, and the run goes on.
      {"FilesBbsFifo",
       [](HostObjects& f) {
         f.config.line(22) = "Y";
         makeFifo(f.bbs("Files/Util/Files.BBS"));
       },
       0, "", "CLUBCALC.ZIP"},
      {"HeaderFifo", [](HostObjects& f) { makeFifo(f.work("header.txt")); }, 0, "", "CLUBCALC.ZIP"},
      {"FooterFifo", [](HostObjects& f) { makeFifo(f.work("Footer.txt")); }, 0, "", "CLUBCALC.ZIP"},
      {"AliasFifo",
       [](HostObjects& f) {
         f.config.line(10) = "B";
         makeFifo(f.work("alias.txt"));
       },
       0, "", "CLUBCALC.ZIP"},
      {"CommentFileFifo",
       [](HostObjects& f) {
         f.config.line(15) = "ZIP";
         f.config.line(19) = "Y";
         makeFifo(f.work("COMMENT.TXT"));
       },
       0, "Comment Text File Missing       \n", "CLUBCALC.ZIP"},
      // A .DIR file that reads for ever, with a Files.BBS to import into it.
      {"DirFileLinkedToDevZero",
       [](HostObjects& f) {
         f.config.line(22) = "Y";
         writeFile(f.bbs("Files/Util/Files.BBS"), "TREE.COM      Directory tree\r\n");
         fs::remove(f.bbs("Files/Util/Util.Dir"));
         fs::create_symlink("/dev/zero", f.bbs("Files/Util/Util.Dir"));
       },
       0, "MISSING DIR FILE !!!\n", "Communications"},
      // Required inputs: the run ends with the message or report of a missing one.
      {"ConfigurationFifo",
       [](HostObjects& f) {
         f.writeConfigOnRun = false;
         makeFifo(f.work("quendrix.cfg"));
       },
       78, "QUENDRIX.CFG Not Found. Please Correct\n"},
      {"StatusDatFifo", [](HostObjects& f) { makeFifo(f.bbs("System/Status.Dat")); }, 78,
       "Status.Dat Path Is Incorrect In QUENDRIX.CFG. Please Correct. \n"},
      {"AreaTableFifo", [](HostObjects& f) { makeFifo(f.bbs("Data/Fboards.DAT")); }, 2,
       "I/O Error 2 (File not found) opening C:\\DATA\\fboards.dat\n"},
      {"AreaTableIsACharacterDevice",
       [](HostObjects& f) {
         fs::remove(f.bbs("Data/Fboards.DAT"));
         fs::create_symlink("/dev/zero", f.bbs("Data/fboards.dat"));
       },
       2, "I/O Error 2 (File not found) opening C:\\DATA\\fboards.dat\n"},
  };
  return table;
}

class NotAFileInput : public HostObjects, public ::testing::WithParamInterface<NotAFile> {};

// Each run ends by itself, with what a missing file of that kind gives; the test's own timeout
// is what catches a run that waits.
TEST_P(NotAFileInput, EndsAsIfTheFileWereMissing) {
  const NotAFile& input = GetParam();
  input.apply(*this);
  WholeRun result = run();
  EXPECT_EQ(result.exitCode, input.exitCode) << result.standardError;
  EXPECT_EQ(withoutNamingLines(result.standardError), input.standardError);
  if (!input.listHolds.empty()) {
    EXPECT_NE(readText(work("FILES.lst")).find(input.listHolds), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(HostObjects, NotAFileInput, ::testing::ValuesIn(notFiles()),
                         [](const ::testing::TestParamInfo<NotAFile>& test) {
                           return std::string(test.param.name);
                         });

// A FIFO or a device standing at a list's name in the working directory (a link to one as well,
// since links are followed there) is no list: written to, a FIFO nobody reads would hold the run,
// and its lock, for ever once its pipe is full. The run ends with error 5, as --check foretells.
TEST_F(HostObjects, AListNameThatIsNotARegularFileEndsTheRun) {
  struct Case {
    const char* name;
    std::function<void()> plant;
  } const cases[] = {
      {"a FIFO", [&] { makeFifo(work("FILES.lst")); }},
      {"a link to /dev/null",
       [&] {
         fs::remove(work("FILES.lst"));
         fs::create_symlink("/dev/null", work("FILES.lst"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.plant();
    config.write(work("quendrix.cfg"));
    WholeRun check = runProgramIn(root_.path() / "work", runSetup({"--check"}));
    EXPECT_EQ(check.exitCode, 5) << check.standardOutput;
    WholeRun result = run();
    EXPECT_EQ(result.exitCode, 5) << result.standardError;
    EXPECT_EQ(withoutNamingLines(result.standardError),
              "I/O Error 5 (Access denied) creating FILES.lst\n");
    EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(work("FILES.lst"))));
  }
}

// --- Closed standard descriptors ----------------------------------------------------------------

// Started with standard error closed, and with standard output closed too, the run must not
// write its messages into the first files it opens: the area table and the request list stay
// as they should be, and the run ends normally.
TEST_F(HostObjects, ClosedStandardDescriptorsTakeNoFile) {
  config.line(10) = "C";
  fs::remove(bbs("Data/games.dir"));  // an alarm for the area pass to show
  std::string table = readText(bbs("Data/Fboards.DAT"));
  for (const char* redirections : {"</dev/null >\"$OUT\" 2>&-", "<&- >&- 2>&-"}) {
    SCOPED_TRACE(redirections);
    WholeRun result = runScript(programCommand() + " " + redirections);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_TRUE(readText(bbs("Data/Fboards.DAT")) == table) << "the area table was written to";
    std::string requests = readText(work("okfile.lst"));
    EXPECT_EQ(requests.find("MISSING"), std::string::npos) << requests;
    EXPECT_NE(requests.find("C:\\FILES\\UTIL\\CLUBCALC.ZIP\r\n"), std::string::npos) << requests;
    EXPECT_NE(readText(work("FILES.lst")).find("Communications"), std::string::npos);
  }
}

}  // namespace
}  // namespace qx::testing
