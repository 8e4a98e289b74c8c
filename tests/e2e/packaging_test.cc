// Whole runs that pack the lists with the real zip and arj, give the list archive's entry in the
// list area's .DIR file today's date and size, and move the archives into the list area.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "board/board_writer.h"
#include "support/board_fixture.h"
#include "support/needed_tool.h"
#include "support/other_user.h"
#include "support/stopped_process.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;
using board::readFile;

constexpr const char* kComment = "Harbour Lights BBS: every file on the board";
// The records of the list area's .DIR file named like the two archives.
constexpr size_t kListArchiveRecord = 1;
constexpr size_t kNewListArchiveRecord = 2;

class Packaging : public BoardFixture {
 protected:
  Packaging() {
    layOutStandardBoard();
    config.line(17) = "Y";
    config.line(20) = "comment.txt      archive comment";
    board::writeFile(work("Comment.Txt"), board::crlfLines({kComment}));
    listDirBefore_ = readFile(bbs("Files/Lists/Lists.Dir"));
  }
  void SetUp() override {
    for (const char* tool : {"zip", "unzip", "arj"}) QX_NEEDS_PROGRAM(tool);
  }

  fs::path listArea() const { return root_.path() / "bbs" / "Files" / "Lists"; }

  /// The one file of the list area named `name` in any case.
  fs::path inListArea(const std::string& name) const {
    std::vector<fs::path> found = entriesNamed(listArea(), name);
    EXPECT_EQ(found.size(), 1u) << name;
    return found.empty() ? fs::path() : found.front();
  }

  /// The archives are gone from the working directory and the plain lists stay, as the run
  /// wrote them.
  void expectOnlyPlainListsInWork(bool withNewList, const std::string& caseName = "plain") const {
    for (const auto& entry : fs::directory_iterator(root_.path() / "work")) {
      std::string extension = entry.path().extension().string();
      EXPECT_TRUE(extension != ".zip" && extension != ".arj") << entry.path();
    }
    EXPECT_TRUE(workFileMatches(caseName, "FILES.lst"));
    if (withNewList) {
      EXPECT_TRUE(workFileMatches(caseName, "NEWFILES.lst"));
    }
  }

  /// Each record named carries today's date and its archive's size in blocks; every other byte
  /// of the .DIR file is as it was.
  void expectEntriesRefreshed(const std::vector<std::pair<size_t, fs::path>>& refreshed) const {
    std::vector<DirEntry> after = readDirFile(bbs("Files/Lists/Lists.Dir"));
    for (const auto& [record, archive] : refreshed) {
      ASSERT_GT(after.size(), record);
      EXPECT_EQ(after[record].dateText.text(), kRunDateText) << "record " << record;
      EXPECT_EQ(after[record].dayNumber, kRunDay) << "record " << record;
      EXPECT_EQ(after[record].sizeBlocks, fs::file_size(archive) / 128) << "record " << record;
    }
    std::vector<uint8_t> bytes = readFile(bbs("Files/Lists/Lists.Dir"));
    ASSERT_EQ(bytes.size(), listDirBefore_.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
      size_t record = i / kDirEntrySize;
      size_t offset = i % kDirEntrySize;
      bool refreshedField = offset == dir_entry_offset::kSizeBlocks ||
                            offset == dir_entry_offset::kSizeBlocks + 1 ||
                            (offset >= dir_entry_offset::kDateText && offset < dir_entry_offset::kEntryFlags);
      bool refreshedRecord = false;
      for (const auto& named : refreshed) refreshedRecord = refreshedRecord || named.first == record;
      if (refreshedRecord && refreshedField) continue;
      EXPECT_EQ(bytes[i], listDirBefore_[i]) << "record " << record << " byte " << offset;
    }
  }

  /// The list area's entries for arj archives in place of the zip ones.
  void useArjEntries() {
    writeDir("Files/Lists/Lists.Dir",
             {entryDated("files.arj", 10, 30, "Complete list of the files on this board"),
              entryDated("newfiles.arj", 4, 30, "The files that are new on this board")});
    listDirBefore_ = readFile(bbs("Files/Lists/Lists.Dir"));
  }

  /// A run packing with `method` whose comment file is missing: the alarm is all it says, and it
  /// goes on to its end.
  void runWithTheCommentFileMissing(const std::string& method) {
    config.line(15) = method;
    config.line(19) = "Y";
    fs::remove(work("Comment.Txt"));
    WholeRun result = run();
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(withoutNamingLines(result.standardError), "Comment Text File Missing       \n");
    expectOnlyPlainListsInWork(true);
  }

  /// The list inside a zip archive, and its comment.
  static std::string zipContent(const fs::path& archive) {
    return shellOutput("unzip -p " + shellQuote(archive.string()));
  }
  static std::string zipComment(const fs::path& archive) {
    return shellOutput("unzip -qz " + shellQuote(archive.string()));
  }
  static std::string zipMembers(const fs::path& archive) {
    return shellOutput("unzip -Z1 " + shellQuote(archive.string()));
  }

  /// The list inside an arj archive, extracted into a directory of its own.
  std::string arjContent(const fs::path& archive, const std::string& member) const {
    fs::path out = root_.path() / ("extracted-" + archive.filename().string());
    fs::create_directories(out);
    shellOutput("arj e -y " + shellQuote(archive.string()) + " " + shellQuote(out.string() + "/"));
    std::vector<fs::path> found = entriesNamed(out, member);
    return found.size() == 1 ? board::readText(found.front().string()) : "<" + member + " not extracted>";
  }
  static std::string arjListing(const fs::path& archive) {
    return shellOutput("arj l " + shellQuote(archive.string()));
  }

  std::vector<uint8_t> listDirBefore_;
};

// "zip" is taken as ZIP; both lists are packed and get the comment; the switches end before the
// comment that follows them on their line.
TEST_F(Packaging, ZipBothListsWithComment) {
  config.line(15) = "zip";
  config.line(16) = "-9   best compression";
  config.line(19) = "Y";
  WholeRun result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  expectOnlyPlainListsInWork(true);

  fs::path list = inListArea("FILES.zip");
  fs::path newList = inListArea("NEWFILES.zip");
  EXPECT_EQ(zipMembers(list), "FILES.lst\n");
  EXPECT_EQ(zipContent(list), board::readText(work("FILES.lst")));
  EXPECT_EQ(zipContent(newList), board::readText(work("NEWFILES.lst")));
  EXPECT_NE(zipComment(list).find(kComment), std::string::npos) << zipComment(list);
  EXPECT_NE(zipComment(newList).find(kComment), std::string::npos) << zipComment(newList);
  expectEntriesRefreshed({{kListArchiveRecord, list}, {kNewListArchiveRecord, newList}});
}

// Without the new-files list only the complete list is packed, moved and refreshed; the new-files
// archive of an earlier run stays as it was. Empty switches still make an archive.
TEST_F(Packaging, ZipCompleteListOnly) {
  config.line(11) = "N";
  config.line(15) = "ZIP";
  std::vector<uint8_t> oldNewList = readFile(bbs("Files/Lists/newfiles.zip"));
  WholeRun result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  expectOnlyPlainListsInWork(false);
  EXPECT_FALSE(fs::exists(work("NEWFILES.lst")));

  fs::path list = inListArea("FILES.zip");
  EXPECT_EQ(zipContent(list), board::readText(work("FILES.lst")));
  EXPECT_EQ(zipComment(list), "");
  EXPECT_EQ(readFile(inListArea("NEWFILES.zip").string()), oldNewList);
  expectEntriesRefreshed({{kListArchiveRecord, list}});
}

// A comment file that is missing raises the alarm; both lists are packed without a comment and
// the run goes on to its end.
TEST_F(Packaging, ZipCommentMissing) {
  runWithTheCommentFileMissing("ZIP");
  fs::path list = inListArea("FILES.zip");
  fs::path newList = inListArea("NEWFILES.zip");
  EXPECT_EQ(zipContent(list), board::readText(work("FILES.lst")));
  EXPECT_EQ(zipContent(newList), board::readText(work("NEWFILES.lst")));
  EXPECT_EQ(zipComment(list), "");
  EXPECT_EQ(zipComment(newList), "");
  expectEntriesRefreshed({{kListArchiveRecord, list}, {kNewListArchiveRecord, newList}});
}

// arj with empty switches adds ("a"), with the comment from the file named in its -z switch.
TEST_F(Packaging, ArjBothListsWithComment) {
  useArjEntries();
  config.line(15) = "ARJ";
  config.line(19) = "Y";
  WholeRun result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  expectOnlyPlainListsInWork(true, "arj_entries");

  fs::path list = inListArea("FILES.arj");
  fs::path newList = inListArea("NEWFILES.arj");
  EXPECT_EQ(arjContent(list, "FILES.lst"), board::readText(work("FILES.lst")));
  EXPECT_EQ(arjContent(newList, "NEWFILES.lst"), board::readText(work("NEWFILES.lst")));
  EXPECT_NE(arjListing(list).find(kComment), std::string::npos) << arjListing(list);
  EXPECT_NE(arjListing(newList).find(kComment), std::string::npos) << arjListing(newList);
  expectEntriesRefreshed({{kListArchiveRecord, list}, {kNewListArchiveRecord, newList}});
}

// Without the new-files list arj packs and moves the complete list alone, with its comment.
TEST_F(Packaging, ArjCompleteListOnly) {
  useArjEntries();
  config.line(11) = "N";
  config.line(15) = "ARJ";
  config.line(19) = "Y";
  WholeRun result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  expectOnlyPlainListsInWork(false, "arj_entries");
  EXPECT_FALSE(fs::exists(work("NEWFILES.lst")));

  fs::path list = inListArea("FILES.arj");
  EXPECT_EQ(arjContent(list, "FILES.lst"), board::readText(work("FILES.lst")));
  EXPECT_NE(arjListing(list).find(kComment), std::string::npos) << arjListing(list);
  EXPECT_TRUE(entriesNamed(listArea(), "NEWFILES.arj").empty());
  expectEntriesRefreshed({{kListArchiveRecord, list}});
}

TEST_F(Packaging, ArjCommentMissing) {
  runWithTheCommentFileMissing("ARJ");
  fs::path list = inListArea("FILES.arj");
  fs::path newList = inListArea("NEWFILES.arj");
  EXPECT_EQ(arjContent(list, "FILES.lst"), board::readText(work("FILES.lst")));
  EXPECT_EQ(arjListing(list).find(kComment), std::string::npos) << arjListing(list);
  EXPECT_EQ(arjListing(newList).find(kComment), std::string::npos) << arjListing(newList);
}

// Lists of the DOS days in another case on disk are written in place, and the archiver is handed
// them, and the comment file, by the names they have on disk: the archives hold tonight's lists.
TEST_F(Packaging, ListsInAnotherCaseOnDiskAreTheOnesPacked) {
  board::writeFile(work("files.LST"), "last year's list\r\n");
  board::writeFile(work("NewFiles.Lst"), "last year's new files\r\n");
  config.line(19) = "Y";
  for (const char* compression : {"ZIP", "ARJ"}) {
    SCOPED_TRACE(compression);
    config.line(15) = compression;
    if (std::string(compression) == "ARJ") useArjEntries();
    WholeRun result = run();
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(entriesNamed(root_.path() / "work", "FILES.lst"),
              std::vector<fs::path>{root_.path() / "work" / "files.LST"});
    EXPECT_EQ(entriesNamed(root_.path() / "work", "NEWFILES.lst"),
              std::vector<fs::path>{root_.path() / "work" / "NewFiles.Lst"});
    std::string list = board::readText(work("files.LST"));
    std::string newList = board::readText(work("NewFiles.Lst"));
    EXPECT_TRUE(list.ends_with(std::string(79, '*') + "\r\n")) << list;
    if (std::string(compression) == "ZIP") {
      EXPECT_EQ(zipContent(inListArea("FILES.zip")), list);
      EXPECT_EQ(zipContent(inListArea("NEWFILES.zip")), newList);
      EXPECT_NE(zipComment(inListArea("FILES.zip")).find(kComment), std::string::npos);
    } else {
      EXPECT_EQ(arjContent(inListArea("FILES.arj"), "files.LST"), list);
      EXPECT_EQ(arjContent(inListArea("NEWFILES.arj"), "NewFiles.Lst"), newList);
      EXPECT_NE(arjListing(inListArea("FILES.arj")).find(kComment), std::string::npos);
    }
  }
}

/// A program as a DOS disk gives it: an MZ header, with the execute bit a vfat mount sets.
void writeDosProgram(const std::string& path) {
  board::writeFile(path, std::string("MZ\x90\x00\x03\x00\x00\x00", 8) + std::string(120, '\0'));
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
}

void writeExecutable(const std::string& path, const std::string& text) {
  board::writeFile(path, text);
  fs::permissions(path, fs::perms::owner_all);
}

// An archiver that is found but cannot run on the host (a DOS program with the execute bit, a
// wrapper script without "#!") is passed over for the next one and then for the host's own
// archiver, which makes the archive; nothing is reported.
TEST_F(Packaging, AnArchiverThatCannotRunIsPassedOver) {
  const std::string bin = root_.file("bin/");
  struct Case {
    const char* compression;
    std::function<void()> plant;
  } const cases[] = {
      {"ZIP", [&] { writeDosProgram(work("PKZIP.EXE")); }},
      {"ARJ", [&] { writeDosProgram(work("ARJ.EXE")); }},
      {"ZIP", [&] { writeExecutable(bin + "pkzip", "exec zip \"$@\"\n"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.compression);
    config.line(15) = c.compression;
    if (std::string(c.compression) == "ARJ") useArjEntries();
    c.plant();
    WholeRun result = run({}, {"PATH=" + bin + ":/usr/bin:/bin"});
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(result.standardError, "");
    std::string archive = std::string("FILES.") + (std::string(c.compression) == "ZIP" ? "zip" : "arj");
    fs::path moved = inListArea(archive);
    if (std::string(c.compression) == "ZIP")
      EXPECT_EQ(zipContent(moved), board::readText(work("FILES.lst")));
    else
      EXPECT_EQ(arjContent(moved, "FILES.lst"), board::readText(work("FILES.lst")));
    fs::remove(work("PKZIP.EXE"));
    fs::remove(work("ARJ.EXE"));
    fs::remove(bin + "pkzip");
  }
}

// DOS's length limits are not a host path's: a working directory deeper than DOS could name, with
// a blank in it, whose own zip wrapper is the archiver; and a run whose PATH is unset, which finds
// the host's zip along the host's default path.
TEST_F(Packaging, DeepWorkingDirectoriesAndAnUnsetPathStillPack) {
  config.line(15) = "ZIP";
  config.line(19) = "Y";
  fs::path deep = root_.path() / "night lists";
  while (deep.string().size() < 140) deep /= "deeper";
  fs::create_directories(deep);
  board::writeFile((deep / "Comment.Txt").string(), board::crlfLines({kComment}));
  writeExecutable((deep / "Pkzip").string(), "#!/bin/sh\necho \"$@\" >> wrapper.log\nexec zip \"$@\"\n");
  WholeRun result = runIn(deep);
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(board::readText((deep / "wrapper.log").string()),
            "FILES FILES.lst\n-k -z FILES.zip\nNEWFILES NEWFILES.lst\n-k -z NEWFILES.zip\n");
  EXPECT_EQ(zipContent(inListArea("FILES.zip")), board::readText((deep / "FILES.lst").string()));
  EXPECT_NE(zipComment(inListArea("NEWFILES.zip")).find(kComment), std::string::npos);

  fs::remove(inListArea("FILES.zip"));
  result = runScript(programCommand("env -u PATH") + " </dev/null >\"$OUT\" 2>\"$ERR\"");
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(zipContent(inListArea("FILES.zip")), board::readText(work("FILES.lst")));
}

// When no archiver can start, the run says which program it tried and why before the copy step
// reports the missing archive.
TEST_F(Packaging, NoArchiverThatCanStartIsReported) {
  const std::string bin = root_.file("bin/");
  fs::create_directories(bin);
  config.line(11) = "N";
  struct Case {
    const char* compression;
    bool dosProgram;
    std::string reason;
  } const cases[] = {
      {"ZIP", true, "Archiver not started: " + work("PKZIP.EXE") + ": not a program of this host"},
      {"ZIP", false,
       "Archiver not started: Pkzip.exe: not found in the working directory or along PATH, nor zip"},
      {"ARJ", false,
       "Archiver not started: ARJ.exe: not found in the working directory or along PATH, nor arj"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    config.line(15) = c.compression;
    if (c.dosProgram) writeDosProgram(work("PKZIP.EXE"));
    WholeRun result = run({}, {"PATH=" + bin});
    std::vector<std::string> lines = linesOf(result.standardError);
    ASSERT_GE(lines.size(), 3u) << result.standardError;
    EXPECT_EQ(lines[0], "Archiver Could Not Be Started   ");
    EXPECT_EQ(lines[1], c.reason);
    EXPECT_NE(lines.back().find("FILES."), std::string::npos) << lines.back();
    EXPECT_NE(result.exitCode, 0);
    fs::remove(work("PKZIP.EXE"));
  }
}

// Any other compression packs nothing: the plain lists stay, the list area and its .DIR file are
// as they were, and the run ends with exit code 0.
TEST_F(Packaging, OtherCompressionLeavesThePlainLists) {
  config.line(15) = "ZI";
  config.line(17) = "N";
  std::vector<uint8_t> oldList = readFile(bbs("Files/Lists/files.zip"));
  WholeRun result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  expectOnlyPlainListsInWork(true);
  EXPECT_EQ(readFile(inListArea("FILES.zip").string()), oldList);
  EXPECT_EQ(readFile(bbs("Files/Lists/Lists.Dir")), listDirBefore_);
}

// The list area's .DIR file is opened even when its entries are not to be refreshed: a missing
// one ends the run with the error report, after the lists are complete.
TEST_F(Packaging, MissingListAreaDirFileEndsTheRun) {
  config.line(15) = "ZIP";
  config.line(17) = "N";
  fs::remove(bbs("Files/Lists/Lists.Dir"));
  WholeRun result = run();
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(withoutNamingLines(result.standardError),
            "MISSING DIR FILE !!!\nI/O Error 2 (File not found) opening C:\\FILES\\LISTS\\LISTS.DIR\n");
  EXPECT_TRUE(board::readText(work("FILES.lst")).ends_with("Bytes\r\n\r\n" + std::string(79, '*') + "\r\n"));
}

// A board copied from DOS keeps yesterday's archive as FILES.ZIP, while zip makes FILES.zip. Run in
// the list area or from another directory (where the list area holds both spellings), tonight's
// archive is the one measured and moved, and it alone stands for the name in the list area.
TEST_F(Packaging, TonightsArchiveTakesThePlaceOfOldCaseVariants) {
  config.line(15) = "ZIP";
  config.line(11) = "N";
  for (bool atListArea : {true, false}) {
    SCOPED_TRACE(atListArea ? "run in the list area" : "run in the working directory");
    for (const fs::path& old : entriesNamed(listArea(), "files.zip")) fs::remove(old);
    layOutStandardBoard();
    fs::copy_file(listArea() / "files.zip", listArea() / "FILES.ZIP");
    if (atListArea) fs::remove(listArea() / "files.zip");
    const fs::path workingDir = atListArea ? listArea() : root_.path() / "work";

    WholeRun result = runIn(workingDir);
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    fs::path archive = atListArea ? listArea() / "FILES.zip" : inListArea("files.zip");
    ASSERT_EQ(entriesNamed(listArea(), "files.zip"), std::vector<fs::path>{archive});
    EXPECT_EQ(zipContent(archive), board::readText((workingDir / "FILES.lst").string()));
    std::vector<DirEntry> entries = readDirFile(bbs("Files/Lists/Lists.Dir"));
    EXPECT_EQ(entries[kListArchiveRecord].sizeBlocks, fs::file_size(archive) / 128);
    EXPECT_EQ(entries[kListArchiveRecord].dayNumber, kRunDay);
  }
}

// An archiver missing from the scheduler's PATH, or one that fails without writing anything,
// ends the run with the same report and exit code whether the run works in the list area (where
// yesterday's archive lies) or elsewhere; yesterday's archive and its entry stay as they were.
TEST_F(Packaging, NoFreshArchiveEndsTheRunInEitherLayout) {
  config.line(15) = "ZIP";
  config.line(11) = "N";
  const fs::path failing = root_.path() / "failing";
  fs::create_directories(failing);
  board::writeFile((failing / "pkzip").string(), "#!/bin/sh\nexit 1\n");
  fs::permissions(failing / "pkzip", fs::perms::owner_all);
  const fs::path empty = root_.path() / "empty";
  fs::create_directories(empty);
  for (bool atListArea : {true, false}) {
    for (const fs::path& path : {empty, failing}) {
      SCOPED_TRACE((atListArea ? "in the list area, PATH=" : "in work, PATH=") + path.string());
      for (const fs::path& old : entriesNamed(listArea(), "files.zip")) fs::remove(old);
      layOutStandardBoard();
      std::vector<uint8_t> dirBefore = readFile(bbs("Files/Lists/Lists.Dir"));
      std::vector<uint8_t> yesterday = readFile(bbs("Files/Lists/files.zip"));
      if (atListArea) fs::rename(listArea() / "files.zip", listArea() / "FILES.zip");
      const fs::path workingDir = atListArea ? listArea() : root_.path() / "work";

      WholeRun result = runIn(workingDir, {}, {"PATH=" + path.string()});
      EXPECT_EQ(result.exitCode, 2);
      std::vector<std::string> lines = linesOf(result.standardError);
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.back(), "I/O Error 2 (File not found) opening FILES.zip");
      EXPECT_EQ(readFile(bbs("Files/Lists/Lists.Dir")), dirBefore);
      EXPECT_EQ(readFile(inListArea("files.zip").string()), yesterday);
    }
  }
}

/// Every file of a directory with its bytes.
std::map<fs::path, std::vector<uint8_t>> filesIn(const fs::path& dir) {
  std::map<fs::path, std::vector<uint8_t>> files;
  for (const auto& entry : fs::directory_iterator(dir)) files[entry.path()] = readFile(entry.path().string());
  return files;
}

// An archiver that never ends (here a stand-in that waits on a helper of its own, as zip spinning
// on a vanished archive does for ever) is stopped at its time limit, its helper with it. No
// archive moves, no later archiver runs, and the run ends on the report with exit status 124:
// the list area keeps last night's archives and entries.
TEST_F(Packaging, AnArchiverPastItsTimeLimitIsStoppedAndNothingMoves) {
  const std::string bin = root_.file("bin/");
  struct Case {
    const char* compression;
    std::string program;  ///< in the working directory, or along PATH as the host's archiver
  } const cases[] = {{"ZIP", work("pkzip")}, {"ARJ", bin + "arj"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    config.line(15) = c.compression;
    if (std::string(c.compression) == "ARJ") useArjEntries();
    writeExecutable(c.program,
                    "#!/bin/sh\necho started >>archiver.log\nsleep 60 &\necho $! >helper.pid\n"
                    "echo $$ >archiver.pid\nwait\n");
    const std::map<fs::path, std::vector<uint8_t>> before = filesIn(listArea());

    // The outer timeout only keeps a run that never ends from holding the suite.
    WholeRun result = runScript("timeout -s KILL 60 " +
                                programCommand("PATH=" + bin + ":/usr/bin:/bin " +
                                               "QUENDRIX_ARCHIVER_LIMIT=2") +
                                " </dev/null >\"$OUT\" 2>\"$ERR\"");
    EXPECT_EQ(result.exitCode, 124) << result.standardError;
    std::vector<std::string> lines = linesOf(result.standardError);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Archiver Stopped After Its Time Limit of 2 s: " +
                                fs::canonical(c.program).string());
    EXPECT_EQ(board::readText(work("archiver.log")), "started\n") << "no later archiver ran";
    for (const char* stopped : {"archiver.pid", "helper.pid"}) {
      int pid = std::atoi(board::readText(work(stopped)).c_str());
      EXPECT_GT(pid, 0) << stopped;
      EXPECT_TRUE(processEnds(pid)) << stopped;
    }
    EXPECT_TRUE(filesIn(listArea()) == before) << "the list area is as last night left it";
    EXPECT_TRUE(board::readText(work("FILES.lst")).ends_with(std::string(79, '*') + "\r\n"));
    fs::remove(c.program);
    fs::remove(work("archiver.log"));
  }
}

// A program in the working directory, which may be an area callers upload into, runs as the
// run's user only when nobody else could have put it there or changed it: one of another owner,
// or that others may write, or in a directory others may write that is not sticky, is passed
// over with its reason, and the host's zip makes the archives instead.
TEST_F(Packaging, AnArchiverInTheWorkingDirectoryRunsOnlyWhenNoOneElseCouldChangeIt) {
  const fs::path workDir = root_.path() / "work";
  const std::string planted = work("pkzip");
  writeExecutable(planted, "#!/bin/sh\necho ran >>planted.log\nexec zip \"$@\"\n");
  if (std::system(("chown 65534:65534 " + shellQuote(planted) + " 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "giving a file to another user needs root";
  const std::string named = fs::canonical(planted).string();
  const std::string directory = fs::canonical(workDir).string();
  using fs::perms;
  struct Case {
    const char* owner;
    perms program;
    perms directory;
    std::string reason;  ///< empty: the planted program runs
  } const cases[] = {
      {"65534:65534", perms(0755), perms(0755), "belongs to user 65534, not to the run's user or root"},
      {"0:0", perms(0775), perms(0755), "others may write it"},
      {"0:0", perms(0757), perms(0755), "others may write it"},
      {"0:0", perms(0755), perms(0777), "others may write its directory " + directory},
      {"0:0", perms(0755), perms(01777), ""},
      {"0:0", perms(0755), perms(0755), ""},
  };
  config.line(15) = "ZIP";
  config.line(19) = "Y";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.owner) + " " + c.reason);
    ASSERT_EQ(std::system(("chown " + std::string(c.owner) + " " + shellQuote(planted)).c_str()), 0);
    fs::permissions(planted, c.program);
    fs::permissions(workDir, c.directory);
    fs::remove(work("planted.log"));
    for (const fs::path& old : entriesNamed(listArea(), "files.zip")) fs::remove(old);

    WholeRun result = run();
    fs::permissions(workDir, perms(0755));
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    if (c.reason.empty()) {
      EXPECT_EQ(result.standardError, "");
      EXPECT_EQ(board::readText(work("planted.log")), "ran\nran\nran\nran\n");
    } else {
      EXPECT_EQ(result.standardError, "Archiver not started: " + named + ": " + c.reason + "\n");
      EXPECT_FALSE(fs::exists(work("planted.log"))) << "the planted program ran";
    }
    fs::path list = inListArea("FILES.zip");
    EXPECT_EQ(zipContent(list), board::readText(work("FILES.lst")));
    EXPECT_NE(zipComment(inListArea("NEWFILES.zip")).find(kComment), std::string::npos);
  }
}

// A clock reset before 1985 has no day number to date the list archives' entries with (1970's
// would wrap to one decades ahead, new for ever): the entries are left as they are, and the run
// tells it once, with the import's alarm when that is held back too, and ends with 65.
TEST_F(Packaging, AClockBefore1985DatesNoListArchiveEntry) {
  config.line(15) = "ZIP";
  for (const char* import : {"N", "Y"}) {
    SCOPED_TRACE(std::string("import ") + import);
    config.line(22) = import;
    config.write(work("quendrix.cfg"));
    WholeRunSetup setup = runSetup();
    setup.fakeTime = "1970-01-02 03:00:00";
    WholeRun result = runProgramIn(work(""), setup);
    EXPECT_EQ(result.exitCode, 65) << result.standardError;
    EXPECT_EQ(result.standardError, "Clock Before 1985: No Import\n");
    EXPECT_EQ(readFile(bbs("Files/Lists/Lists.Dir")), listDirBefore_);
  }
}

// An uploader in a sticky working directory keeps a link "pkzip" of their own there, which they
// may point elsewhere at any moment, to a program nobody else may change. Their link is passed
// over however good its target, the host's zip itself included, which then packs all the same;
// the operator's own link to the same program runs.
TEST_F(Packaging, AnotherUsersLinkInTheWorkingDirectoryIsNotRun) {
  QX_NEEDS_TOOL(canRunAsOtherUser(), "setpriv, run as root (to run as another user)");
  const fs::path workDir = root_.path() / "work";
  const std::string script = root_.file("bin/pkzip");
  writeExecutable(script, "#!/bin/sh\necho ran >>planted.log\nexec zip \"$@\"\n");
  const std::string link = work("pkzip");
  const std::string passedOver = "Archiver not started: " +
                                 (fs::canonical(workDir) / "pkzip").string() +
                                 ": a link of user 65534, who may point it elsewhere\n";
  fs::permissions(workDir, fs::perms(01777));
  config.line(15) = "ZIP";
  config.line(19) = "Y";
  struct Case {
    const char* owner;
    std::string target;
    bool runs;
  } const cases[] = {
      {"65534:65534", script, false},
      {"65534:65534", "/usr/bin/zip", false},
      {"0:0", script, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.owner) + " " + c.target);
    fs::remove(link);
    fs::create_symlink(c.target, link);
    ASSERT_EQ(std::system(("chown -h " + std::string(c.owner) + " " + shellQuote(link)).c_str()), 0);
    fs::remove(work("planted.log"));
    for (const fs::path& old : entriesNamed(listArea(), "files.zip")) fs::remove(old);
    WholeRun result = run();
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    if (c.runs) {
      EXPECT_EQ(result.standardError, "");
      EXPECT_EQ(board::readText(work("planted.log")), "ran\nran\nran\nran\n");
    } else {
      EXPECT_EQ(result.standardError, passedOver);
      EXPECT_FALSE(fs::exists(work("planted.log"))) << "the uploader's link was followed";
    }
    EXPECT_EQ(zipContent(inListArea("FILES.zip")), board::readText(work("FILES.lst")));
  }
  fs::permissions(workDir, fs::perms(0755));
}

}  // namespace
}  // namespace qx::testing
