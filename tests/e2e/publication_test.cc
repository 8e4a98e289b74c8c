// Whole runs at the end of a night, where the archives are published: a file system that reports
// a full disk only at close(), two runs started together, a stop signal at each step, and the
// board's own user taking over from root. At every end each archive in the list area is
// yesterday's or tonight's, whole, its entry says which, and no work file is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "board/board_writer.h"
#include "host/dir_entry.h"
#include "support/board_fixture.h"
#include "support/needed_tool.h"
#include "support/stopped_process.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;
using board::readText;
using board::writeFile;

/// What stands before the program in its command so that the write-fault shim is preloaded
/// beside the fake clock, with the shim's settings ("QX_FAIL_CLOSE=*/x.zip").
std::string withShim(const std::vector<std::string>& settings) {
  std::string wrapper;
  for (const std::string& setting : settings) wrapper += shellQuote(setting) + " ";
  return wrapper + "sh -c " +
         shellQuote("LD_PRELOAD=\"$LD_PRELOAD:" + std::string(QUENDRIX_WRITE_FAULT_SHIM) +
                    "\" exec \"$@\"") +
         " shim";
}

class Publication : public BoardFixture {
 public:
  Publication() {
    layOutStandardBoard();
    config.line(15) = "ZIP";
    config.line(17) = "Y";
  }

  std::string lists(const std::string& name = "") const { return bbs("Files/Lists/" + name); }

  WholeRun runWith(const std::vector<std::string>& settings) {
    return runScript(programCommand(withShim(settings)) + " </dev/null >\"$OUT\" 2>\"$ERR\"");
  }

  /// The work files left in the list area and the Util area.
  std::vector<fs::path> workFilesLeft() const {
    std::vector<fs::path> left;
    for (const char* dir : {"Files/Lists", "Files/Util"})
      for (const auto& entry : fs::directory_iterator(bbs(dir))) {
        std::string name = entry.path().filename().string();
        if (name.ends_with("$")) left.push_back(entry.path());
      }
    return left;
  }

  /// Files.BBS in the Util area describing three files on the disk, and a files.qdx of an earlier
  /// night that has seen none of it.
  void describeNewUploads() {
    config.line(22) = "Y";
    std::vector<std::string> lines;
    for (int i = 0; i < 3; ++i) {
      std::string name = "up" + std::to_string(i) + ".zip";
      makeFile(bbs("Files/Util/" + name), 700);
      lines.push_back(name + std::string(14 - name.size(), ' ') + "Upload " + std::to_string(i));
    }
    writeFile(bbs("Files/Util/Files.BBS"), board::crlfLines(lines));
    writeFile(bbs("Files/Util/files.qdx"), "0\r\n");
    fs::last_write_time(bbs("Files/Util/files.qdx"),
                        fs::last_write_time(bbs("Files/Util/Files.BBS")) - std::chrono::hours(24));
  }

  /// Both archives and their entries are tonight's.
  void expectTonightsArchives() {
    EXPECT_EQ(shellOutput("unzip -p " + shellQuote(lists("files.zip"))), readText(work("FILES.lst")));
    EXPECT_EQ(shellOutput("unzip -p " + shellQuote(lists("newfiles.zip"))),
              readText(work("NEWFILES.lst")));
    std::vector<DirEntry> entries = readDirFile(lists("Lists.Dir"));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].dayNumber, kRunDay);
    EXPECT_EQ(entries[1].sizeBlocks, fs::file_size(lists("files.zip")) / 128);
    EXPECT_EQ(entries[2].dayNumber, kRunDay);
    EXPECT_EQ(entries[2].sizeBlocks, fs::file_size(lists("newfiles.zip")) / 128);
  }
};

// The file system says a write did not reach the disk only when the file is closed. Whichever
// file it is, the run reports it and ends non-zero, and what the board had from last night stays:
// the archives and their entries, or files.qdx, whose count would otherwise claim entries the
// .DIR file never got.
TEST_F(Publication, AFileSystemThatFailsAtCloseLeavesLastNightsFiles) {
  QX_NEEDS_PROGRAM("zip");
  QX_NEEDS_PROGRAM("unzip");
  describeNewUploads();
  struct Case {
    const char* pattern;
    const char* error;
    int exitCode;
    const char* report;
    bool imported;  ///< the import was complete before the failure
  } const cases[] = {
      {"*/Files/Lists/FILES.$$$", "ENOSPC", 101,
       "I/O Error 101 (Disk write error) writing C:\\FILES\\LISTS\\FILES.zip\n", true},
      {"*/Files/Util/Util.Dir", "EIO", 31,
       "I/O Error 31 (General failure) writing C:\\FILES\\UTIL\\UTIL.DIR\n", false},
      {"*/Files/Util/files.qd?", "ENOSPC", 101,
       "I/O Error 101 (Disk write error) writing C:\\FILES\\UTIL\\files.qdx\n", false},
  };
  const std::string qdx = readText(bbs("Files/Util/files.qdx"));
  const auto qdxStamp = fs::last_write_time(bbs("Files/Util/files.qdx"));
  const std::string dirBefore = readText(lists("Lists.Dir"));
  const std::string completeBefore = readText(lists("files.zip"));
  const std::string newerBefore = readText(lists("newfiles.zip"));
  const std::string utilBefore = readText(bbs("Files/Util/Util.Dir"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    writeFile(bbs("Files/Util/Util.Dir"), utilBefore);
    writeFile(bbs("Files/Util/files.qdx"), qdx);
    fs::last_write_time(bbs("Files/Util/files.qdx"), qdxStamp);
    WholeRun result =
        runWith({std::string("QX_FAIL_CLOSE=") + c.pattern, std::string("QX_FAIL_ERRNO=") + c.error});
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.standardError, c.report);
    EXPECT_EQ(readText(bbs("Files/Util/files.qdx")), c.imported ? "3\r\n" : qdx);
    EXPECT_EQ(fs::last_write_time(bbs("Files/Util/files.qdx")) == qdxStamp, !c.imported);
    EXPECT_EQ(readText(lists("Lists.Dir")), dirBefore);
    EXPECT_EQ(readText(lists("files.zip")), completeBefore);
    EXPECT_EQ(readText(lists("newfiles.zip")), newerBefore);
    EXPECT_EQ(workFilesLeft(), std::vector<fs::path>());
  }
}

// Two runs started together, as when cron starts the next night while the last one still works,
// in one working directory or in two on one board: exactly one works, the other ends at once
// with 75 and names the first one's process, and the import adds each upload once.
TEST_F(Publication, TwoRunsAtOnceOneWorksAndTheOtherEndsNamingIt) {
  QX_NEEDS_PROGRAM("zip");
  describeNewUploads();
  // An archiver that takes its time, so that the runs surely overlap.
  const std::string slowZip = "#!/bin/sh\nsleep 0.5\nexec zip \"$@\"\n";
  const fs::path second = root_.path() / "work2";
  fs::create_directories(second);
  for (const fs::path& dir : {root_.path() / "work", second}) {
    writeFile((dir / "pkzip").string(), slowZip);
    fs::permissions(dir / "pkzip", fs::perms::owner_all);
  }
  config.write((second / "quendrix.cfg").string());
  const std::string utilBefore = readText(bbs("Files/Util/Util.Dir"));
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    writeFile(bbs("Files/Util/Util.Dir"), utilBefore);
    fs::remove(bbs("Files/Util/files.qdx"));
    const bool sameDir = round % 2 == 0;
    const std::string dirs[2] = {work(""), sameDir ? work("") : second.string()};
    std::string script;
    for (int i = 0; i < 2; ++i) {
      std::string run = std::to_string(i);
      script += "(cd " + shellQuote(dirs[i]) + " && " +
                writingItsPid(programCommand(), root_.file("pid" + run)) +
                " </dev/null >" + shellQuote(root_.file("out" + run)) + " 2>" +
                shellQuote(root_.file("err" + run)) + "; echo $? >" +
                shellQuote(root_.file("code" + run)) + ") & ";
    }
    for (int i = 0; i < 2; ++i) fs::remove(root_.file("code" + std::to_string(i)));
    runScript(script + "wait");
    int codes[2], pids[2];
    std::string errors[2];
    for (int i = 0; i < 2; ++i) {
      std::string run = std::to_string(i);
      codes[i] = std::atoi(readText(root_.file("code" + run)).c_str());
      pids[i] = std::atoi(readText(root_.file("pid" + run)).c_str());
      errors[i] = readText(root_.file("err" + run));
    }
    ASSERT_TRUE((codes[0] == 0 && codes[1] == 75) || (codes[0] == 75 && codes[1] == 0))
        << codes[0] << " and " << codes[1] << ": " << errors[0] << errors[1];
    int winner = codes[0] == 0 ? 0 : 1;
    std::string where = sameDir ? "In This Directory" : "On C:\\SYSTEM\\";
    EXPECT_EQ(errors[1 - winner], "Another Run (Process " + std::to_string(pids[winner]) +
                                      ") Works " + where + ". This Run Ends\n");
    std::vector<DirEntry> entries = readDirFile(bbs("Files/Util/Util.Dir"));
    std::set<std::string> names;
    for (size_t i = 1; i < entries.size(); ++i)
      EXPECT_TRUE(names.emplace(entries[i].fileName.text()).second) << entries[i].fileName.text();
    EXPECT_EQ(entries.size(), 1u + 6u + 3u);
    EXPECT_TRUE(readText(dirs[winner] + "/FILES.lst").ends_with(std::string(79, '*') + "\r\n"));
    EXPECT_EQ(workFilesLeft(), std::vector<fs::path>());
  }
}

// A stop signal at each step of the publication: while the archives are staged, nothing is
// published and the work files go; once the first is committed, the run finishes committing and
// refreshing before it stops. Either way the archives and the entries agree.
TEST_F(Publication, AStopAtEachStepLeavesArchivesAndEntriesAgreeing) {
  QX_NEEDS_PROGRAM("zip");
  QX_NEEDS_PROGRAM("unzip");
  struct Case {
    const char* at;
    bool published;
  } const cases[] = {
      {"close:*/Files/Lists/FILES.$$$", false},
      {"rename:*/Files/Lists/files.zip", true},
      {"pwrite:*/Files/Lists/Lists.Dir", true},
  };
  const std::string dirBefore = readText(lists("Lists.Dir"));
  const std::string completeBefore = readText(lists("files.zip"));
  const std::string newerBefore = readText(lists("newfiles.zip"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    writeFile(lists("Lists.Dir"), dirBefore);
    writeFile(lists("files.zip"), completeBefore);
    writeFile(lists("newfiles.zip"), newerBefore);
    WholeRun result = runWith({std::string("QX_SIGNAL_AT=") + c.at});
    EXPECT_EQ(result.exitCode, 143) << result.standardError;
    EXPECT_EQ(workFilesLeft(), std::vector<fs::path>());
    if (c.published) {
      expectTonightsArchives();
    } else {
      EXPECT_EQ(readText(lists("Lists.Dir")), dirBefore);
      EXPECT_EQ(readText(lists("files.zip")), completeBefore);
      EXPECT_EQ(readText(lists("newfiles.zip")), newerBefore);
    }
  }
}

// Last night's run was root's: the archives and files.qdx are root's. Tonight the board's own user
// runs it, as the README suggests. It may write the directories though not those files, so it
// replaces them, and they are its own from now on.
TEST_F(Publication, TheBoardsUserTakesOverFromRoot) {
  bool root = std::system("test \"$(id -u)\" = 0") == 0;
  QX_NEEDS_TOOL(root && onPath("setpriv"), "root (to run as another user) and setpriv");
  QX_NEEDS_PROGRAM("zip");
  QX_NEEDS_PROGRAM("unzip");
  describeNewUploads();
  // The user may not reach the clone's build directory: it runs a copy of its own.
  const std::string program = root_.file("bin/quendrix");
  fs::create_directories(root_.path() / "bin");
  fs::copy_file(QUENDRIX_BINARY, program);
  config.write(work("quendrix.cfg"));
  const std::string rootsFiles = shellQuote(lists("files.zip")) + " " +
                                 shellQuote(lists("newfiles.zip")) + " " +
                                 shellQuote(bbs("Files/Util/files.qdx"));
  ASSERT_EQ(std::system(("chown -R 65534:65534 " + shellQuote(root_.path().string()) +
                         " && chown 0:0 " + rootsFiles + " && chmod 644 " + rootsFiles)
                            .c_str()),
            0);
  std::string command = programCommand();
  command.replace(command.find(shellQuote(QUENDRIX_BINARY)), shellQuote(QUENDRIX_BINARY).size(),
                  shellQuote(program));
  WholeRun result = runScript("setpriv --reuid=65534 --regid=65534 --clear-groups " + command +
                              " </dev/null >\"$OUT\" 2>\"$ERR\"");
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  expectTonightsArchives();
  EXPECT_EQ(readText(bbs("Files/Util/files.qdx")), "3\r\n");
  EXPECT_EQ(shellOutput("stat -c '%u %a' " + rootsFiles),
            "65534 644\n65534 644\n65534 644\n");
  EXPECT_EQ(workFilesLeft(), std::vector<fs::path>());
}

}  // namespace
}  // namespace qx::testing
