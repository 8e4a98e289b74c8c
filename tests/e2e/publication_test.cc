// Whole runs at the end of a night, where the archives are published: a file system that reports
// a full disk only at close(), two runs started together, a stop signal at each step, the
// board's own user taking over from root, and an uploader who swaps links in at the work names. At every end each archive in the list area is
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
#include "support/write_fault_shim.h"
#include "support/needed_tool.h"
#include "support/other_user.h"
#include "support/stopped_process.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;
using board::readText;
using board::writeFile;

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
      {"*/Files/Lists/FILES.$$$/*", "ENOSPC", 101,
       "I/O Error 101 (Disk write error) writing C:\\FILES\\LISTS\\FILES.zip\n", true},
      {"*/Files/Util/Util.Dir", "EIO", 31,
       "I/O Error 31 (General failure) writing C:\\FILES\\UTIL\\UTIL.DIR\n", false},
      {"*/Files/Util/files.qd?*", "ENOSPC", 101,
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
      {"close:*/Files/Lists/FILES.$$$/*", false},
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

/// The shim's settings for an uploader who swaps a link to `linkTarget` in at the work name
/// `workName` right after the run creates a path matching `pattern`.
std::vector<std::string> swapAt(const std::string& pattern, const std::string& workName,
                                const std::string& linkTarget) {
  return {"QX_SWAP_AT=" + pattern, "QX_SWAP_NAME=" + workName, "QX_SWAP_TO=" + linkTarget};
}

// An uploader who may write the list area swaps a link to a file only root may read in at the
// work name the moment the run makes it (or the file inside it), while the archive has a second
// link (so it is written over in place) or none (so it is replaced by rename). The link is never
// read nor published: the archive, under both links, is a file holding tonight's list or, when
// the run ends naming the work name, yesterday's.
TEST_F(Publication, ALinkSwappedInAtTheArchivesWorkNameIsNeverReadNorPublished) {
  QX_NEEDS_PROGRAM("zip");
  QX_NEEDS_PROGRAM("unzip");
  const std::string secret = root_.file("secret");
  writeFile(secret, "only root may read this\n");
  fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
  const std::string mirror = root_.file("mirror/files.zip");
  fs::create_directories(root_.path() / "mirror");
  struct Case {
    const char* at;
    bool secondLink;
    int exitCode;
  } const cases[] = {
      {"*/Files/Lists/FILES.$$$", true, 5},
      {"*/Files/Lists/FILES.$$$/*", true, 0},
      {"*/Files/Lists/FILES.$$$", false, 5},
      {"*/Files/Lists/FILES.$$$/*", false, 0},
  };
  const std::string dirBefore = readText(lists("Lists.Dir"));
  const std::string completeBefore = readText(lists("files.zip"));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.at) + (c.secondLink ? ", second link" : ""));
    for (const auto& entry : fs::directory_iterator(lists()))
      if (entry.path().filename().string().starts_with("FILES.$$$")) fs::remove_all(entry.path());
    writeFile(lists("Lists.Dir"), dirBefore);
    fs::remove(lists("files.zip"));
    writeFile(lists("files.zip"), completeBefore);
    fs::remove(mirror);
    if (c.secondLink) fs::create_hard_link(lists("files.zip"), mirror);
    WholeRun result = runWith(swapAt(c.at, lists("FILES.$$$"), secret));
    EXPECT_EQ(result.exitCode, c.exitCode) << result.standardError;
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(lists("files.zip"))));
    if (c.exitCode == 0) {
      EXPECT_EQ(shellOutput("unzip -p " + shellQuote(lists("files.zip"))), readText(work("FILES.lst")));
      EXPECT_EQ(readDirFile(lists("Lists.Dir"))[1].sizeBlocks, fs::file_size(lists("files.zip")) / 128);
    } else {
      EXPECT_EQ(result.standardError, "I/O Error 5 (Access denied) creating C:\\FILES\\LISTS\\FILES.$$$\n");
      EXPECT_EQ(readText(lists("files.zip")), completeBefore);
      EXPECT_EQ(readText(lists("Lists.Dir")), dirBefore);
    }
    if (c.secondLink) {
      EXPECT_TRUE(fs::equivalent(lists("files.zip"), mirror));
    }
    EXPECT_EQ(readText(lists("files.zip")).find("only root"), std::string::npos);
  }
}

// The same uploader in an area whose Files.BBS is imported swaps a link in at files.qd$: it is
// never published as files.qdx, and the file it names keeps its time stamp.
TEST_F(Publication, ALinkSwappedInAtTheImportsWorkNameIsNeverPublishedNorStamped) {
  describeNewUploads();
  const std::string stamped = root_.file("stamped");
  writeFile(stamped, "root's own file\n");
  const auto stampBefore = fs::last_write_time(stamped) - std::chrono::hours(24 * 400);
  struct Case {
    const char* at;
    int exitCode;
    const char* alarm;
    const char* count;
  } const cases[] = {
      {"*/Files/Util/files.qd$", 65,
       "FILES.BBS Import Skipped: area 1, General Utilities: I/O Error 5 (Access denied) creating "
       "C:\\FILES\\UTIL\\files.qd$\n",
       "0\r\n"},
      {"*/Files/Util/files.qd$/*", 0, "", "3\r\n"},
  };
  const std::string utilBefore = readText(bbs("Files/Util/Util.Dir"));
  const auto qdxStamp = fs::last_write_time(bbs("Files/Util/files.qdx"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    for (const auto& entry : fs::directory_iterator(bbs("Files/Util")))
      if (entry.path().filename().string().starts_with("files.qd$")) fs::remove_all(entry.path());
    writeFile(bbs("Files/Util/Util.Dir"), utilBefore);
    writeFile(bbs("Files/Util/files.qdx"), "0\r\n");
    fs::last_write_time(bbs("Files/Util/files.qdx"), qdxStamp);
    fs::last_write_time(stamped, stampBefore);
    WholeRun result = runWith(swapAt(c.at, bbs("Files/Util/files.qd$"), stamped));
    EXPECT_EQ(result.exitCode, c.exitCode) << result.standardError;
    EXPECT_EQ(withoutNamingLines(result.standardError), c.alarm);
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(bbs("Files/Util/files.qdx"))));
    EXPECT_EQ(readText(bbs("Files/Util/files.qdx")), c.count);
    EXPECT_EQ(fs::last_write_time(stamped), stampBefore);
    EXPECT_EQ(readText(stamped), "root's own file\n");
  }
}

// A killed run leaves its staged copies behind: the next run removes them before it stages its
// own, the new-files list's too on a night that makes no new-files list.
TEST_F(Publication, StagedCopiesAKilledRunLeftGoWithTheNextRun) {
  QX_NEEDS_PROGRAM("zip");
  config.line(11) = "N";
  for (const char* name : {"FILES.$$$", "NEWFILES.$$$"}) {
    fs::create_directories(lists(name));
    fs::permissions(lists(name), fs::perms::owner_all);
    writeFile(lists(std::string(name) + "/half.zip"), "PK half an archive");
  }
  WholeRun result = runWith({});
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(workFilesLeft(), std::vector<fs::path>());
}

// The board's directory may be searched but not read by the user the run is (mode 0711, another
// owner): it cannot be locked, so the run ends at once with a report, before it makes any file,
// rather than work beside another run unseen.
TEST_F(Publication, ABoardDirectoryThatCannotBeLockedEndsTheRunBeforeAnyFile) {
  QX_NEEDS_TOOL(canRunAsOtherUser(), "setpriv, run as root (to run as another user)");
  config.write(work("quendrix.cfg"));
  ASSERT_EQ(std::system(("chown -R " + std::string(kOtherUser) + " " +
                         shellQuote(root_.path().string()) + " && chown 0:0 " +
                         shellQuote(bbs("System")) + " && chmod 711 " + shellQuote(bbs("System")))
                            .c_str()),
            0);
  std::vector<std::string> before;
  for (const auto& entry : fs::directory_iterator(work(""))) before.push_back(entry.path());
  ProgramCopy program;
  WholeRun result = runScript(std::string(kAsOtherUser) + " " + programCommand("", program.path()) +
                              " </dev/null >\"$OUT\" 2>\"$ERR\"");
  EXPECT_EQ(result.exitCode, 5);
  EXPECT_EQ(result.standardError, "I/O Error 5 (Access denied) locking C:\\SYSTEM\\\n");
  std::vector<std::string> after;
  for (const auto& entry : fs::directory_iterator(work(""))) after.push_back(entry.path());
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before);
  fs::permissions(bbs("System"), fs::perms::owner_all);
}

}  // namespace
}  // namespace qx::testing
