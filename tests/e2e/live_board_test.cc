// Whole runs on a board in use: other nodes appending, editing and packing the .DIR file while the
// run imports and writes sizes back, names as Files.BBS and the board write them, and files whose
// block count does not fit the size field.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "board/board_writer.h"
#include "host/dir_entry.h"
#include "host/dir_name.h"
#include "support/board_fixture.h"
#include "support/stopped_process.h"
#include "support/write_fault_shim.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;
using board::readText;
using board::writeFile;

std::string recordBytes(const DirEntry& entry) {
  uint8_t bytes[kDirEntrySize];
  encodeDirEntry(entry, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), kDirEntrySize);
}

std::string numbered(const std::string& prefix, int number) {
  std::string digits = std::to_string(number);
  return prefix + std::string(4 - digits.size(), '0') + digits;
}

/// How many records of a .DIR file carry each name (the header left out).
std::map<std::string, int> namesIn(const std::string& hostPath) {
  std::map<std::string, int> names;
  std::vector<DirEntry> records = readDirFile(hostPath);
  for (size_t i = 1; i < records.size(); ++i) ++names[std::string(records[i].fileName.text())];
  return names;
}

/// `count` bytes of a file at `offset`, read afresh.
std::string bytesAt(const std::string& hostPath, size_t offset, size_t count) {
  std::ifstream file(hostPath, std::ios::binary);
  file.seekg(static_cast<std::streamoff>(offset));
  std::string bytes(count, '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<size_t>(file.gcount()));
  return bytes;
}

/// The file's size at this moment, or -1.
int64_t sizeNow(const std::string& hostPath) {
  std::error_code error;
  auto size = fs::file_size(hostPath, error);
  return error ? -1 : static_cast<int64_t>(size);
}

class LiveBoard : public BoardFixture {
 protected:
  LiveBoard() { layOutStandardBoard(); }

  std::string utilDir() const { return bbs("Files/Util/Util.Dir"); }

  /// Files.BBS of the Util area naming `count` new files UPnnnn.ZIP, each on the disk.
  void uploadsToImport(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) {
      std::string name = numbered("UP", i) + ".ZIP";
      makeFile(bbs("Files/Util/" + name), 300);
      lines += name + "    Upload " + std::to_string(i) + "\r\n";
    }
    writeFile(bbs("Files/Util/Files.BBS"), lines);
  }

  /// What another node does to the Util .DIR file, given the run held still (which it may let go
  /// on and hold again) and whether the run is over; true once it has done its work.
  using NodeAction =
      std::function<bool(std::optional<StoppedProcess>& held, const std::atomic<bool>& runOver)>;

  /// The run, with another node acting on the Util .DIR file the moment the run's first entry is
  /// seen there, the run held still meanwhile; `acted` tells whether the node did its work.
  WholeRun runWithNodeAtTheFirstAppend(const NodeAction& act, bool& acted) {
    const std::string dirPath = utilDir();
    const int64_t sizeBefore = sizeNow(dirPath);
    std::atomic<bool> runOver{false};
    std::atomic<bool> done{false};
    std::thread node([&] {
      while (!runOver && sizeNow(dirPath) == sizeBefore) std::this_thread::yield();
      if (runOver) return;
      std::optional<StoppedProcess> held;
      if (holdRun(held)) done = act(held, runOver);
    });
    WholeRun result = run();
    runOver = true;
    node.join();
    acted = done;
    return result;
  }

  /// Holds the run still; whether it was there to hold.
  bool holdRun(std::optional<StoppedProcess>& held) const {
    held.emplace(pidOfProgramIn(work("")));
    return held->stopped();
  }
};

// While the import appends the entries of a long Files.BBS, another node appends uploads of its
// own, one whole record each, from the moment it sees the run's first entry until the run ends.
// The node stops once it sees the header rewritten, the import's last write. Every record the node
// wrote is still there, once and as written; every imported file has one entry; the header counts
// every record in the file but, at most, the node's last, which may come just after it.
TEST_F(LiveBoard, UploadsAppendedDuringTheImportStay) {
  config.line(22) = "Y";
  constexpr int kUploads = 3000;
  uploadsToImport(kUploads);
  const std::string dirPath = utilDir();
  const int64_t sizeBefore = sizeNow(dirPath);

  std::atomic<bool> runOver{false};
  std::vector<std::string> nodeRecords;
  std::thread node([&] {
    while (!runOver && sizeNow(dirPath) == sizeBefore) std::this_thread::yield();
    // Each record goes out in one write at the end of the file (the stream appends).
    std::ofstream dir(dirPath, std::ios::binary | std::ios::app);
    const std::string headerCount = bytesAt(dirPath, dir_entry_offset::kSizeBlocks, 2);
    for (int i = 0; !runOver && dir && i < 9999 &&
                    bytesAt(dirPath, dir_entry_offset::kSizeBlocks, 2) == headerCount;
         ++i) {
      DirEntry entry = board::makeEntry(entryDated(numbered("NODE", i) + ".ZIP", 3, 0, "By node 2"));
      nodeRecords.push_back(recordBytes(entry));
      dir << nodeRecords.back() << std::flush;
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
  });
  WholeRun result = run();
  runOver = true;
  node.join();

  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  ASSERT_FALSE(nodeRecords.empty()) << "the node never saw the import start";
  std::string after = readText(dirPath);
  ASSERT_EQ(after.size() % kDirEntrySize, 0u);
  size_t lost = 0;
  for (const std::string& record : nodeRecords) {
    size_t found = 0;
    for (size_t at = 0; at < after.size(); at += kDirEntrySize)
      found += after.compare(at, kDirEntrySize, record) == 0;
    lost += found != 1;
  }
  EXPECT_EQ(lost, 0u) << "of the node's " << nodeRecords.size() << " uploads";
  std::map<std::string, int> names = namesIn(dirPath);
  int notOnce = 0;
  for (int i = 0; i < kUploads; ++i) notOnce += names[toDirName(numbered("UP", i) + ".ZIP")] != 1;
  EXPECT_EQ(notOnce, 0) << "uploads of Files.BBS without exactly one entry";
  std::vector<DirEntry> records = readDirFile(dirPath);
  ASSERT_EQ(records.size(), 1 + 6 + kUploads + nodeRecords.size());
  EXPECT_GE(records[0].sizeBlocks, records.size() - 2);
  EXPECT_LE(records[0].sizeBlocks, records.size() - 1);
}

// Another node packs the .DIR file while the import appends to it, as the board's own tools do:
// by writing the file as it reads it into a new one and renaming that over the old, or by reading
// it and, after the run has appended more, writing what it read back over the file and cutting it
// there. The moment the run's first entry is seen, the node reads the file with the run held
// still. Every upload of Files.BBS ends with exactly one entry in the file the board sees, the
// header counts them, and files.qdx counts every line.
TEST_F(LiveBoard, APackDuringTheImportLosesNoEntry) {
  struct Pack {
    const char* name;
    bool inPlace;
  } const packs[] = {{"by rename", false}, {"in place", true}};
  config.line(22) = "Y";
  constexpr int kUploads = 3000;
  for (const Pack& pack : packs) {
    SCOPED_TRACE(pack.name);
    layOutStandardBoard();
    fs::remove(bbs("Files/Util/files.qdx"));
    uploadsToImport(kUploads);
    const std::string dirPath = utilDir();
    const int64_t sizeBefore = sizeNow(dirPath);

    bool packed = false;
    WholeRun result = runWithNodeAtTheFirstAppend(
        [&](std::optional<StoppedProcess>& held, const std::atomic<bool>& runOver) {
          std::string asRead = readText(dirPath);
          if (!pack.inPlace) {
            writeFile(dirPath + ".new", asRead);
            fs::rename(dirPath + ".new", dirPath);
            return sizeNow(dirPath) < sizeBefore + kUploads * int64_t{kDirEntrySize};
          }
          // The run appends on while the node works on what it read.
          held.reset();
          const int64_t later = static_cast<int64_t>(asRead.size()) + 20 * int64_t{kDirEntrySize};
          while (!runOver && sizeNow(dirPath) < later) std::this_thread::yield();
          if (runOver || !holdRun(held)) return false;
          writeFile(dirPath, asRead);
          return true;
        },
        packed);

    ASSERT_TRUE(packed) << "the node never packed the file during the import";
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    std::map<std::string, int> names = namesIn(dirPath);
    int notOnce = 0;
    for (int i = 0; i < kUploads; ++i)
      notOnce += names[toDirName(numbered("UP", i) + ".ZIP")] != 1;
    EXPECT_EQ(notOnce, 0) << "uploads of Files.BBS without exactly one entry";
    std::vector<DirEntry> records = readDirFile(dirPath);
    EXPECT_EQ(records.size(), 1 + 6 + kUploads);
    EXPECT_EQ(records[0].sizeBlocks, records.size() - 1);
    EXPECT_EQ(readText(bbs("Files/Util/files.qdx")), std::to_string(kUploads) + "\r\n");
  }
}

// Another node appends a record in two writes, and the run sees the piece before the rest: it
// appends nothing behind a piece of a record, which would put every later record out of step,
// and skips the area's import instead. Once the node has written the rest, every record of the
// file is whole and in its place. The run holds itself still right after its first append, so
// the piece comes before its next one, never between its look at the file and its write.
TEST_F(LiveBoard, NothingIsAppendedBehindAPieceOfARecord) {
  config.line(22) = "Y";
  constexpr int kUploads = 3000;
  uploadsToImport(kUploads);
  const std::string dirPath = utilDir();
  const std::string nodeRecord =
      recordBytes(board::makeEntry(entryDated("NODEREC.ZIP", 3, 0, "By node 2")));

  std::atomic<bool> runOver{false};
  std::atomic<bool> pieceWritten{false};
  std::thread node([&] {
    int pid = 0;
    while (!runOver && !processHeld(pid = pidOfProgramIn(work("")))) std::this_thread::yield();
    if (runOver) return;
    std::ofstream(dirPath, std::ios::binary | std::ios::app) << nodeRecord.substr(0, 100);
    pieceWritten = true;
    continueProcess(pid);
  });
  WholeRun result = runScript(
      programCommand(withShim({"QX_SIGNAL_AT=write:*/Util.Dir", "QX_SIGNAL=STOP"})) +
      " </dev/null >\"$OUT\" 2>\"$ERR\"");
  runOver = true;
  node.join();
  ASSERT_TRUE(pieceWritten) << "the node never wrote during the import";
  std::ofstream(dirPath, std::ios::binary | std::ios::app) << nodeRecord.substr(100);

  EXPECT_EQ(result.exitCode, 65) << result.standardError;
  EXPECT_NE(result.standardError.find(".DIR file ends inside a record"), std::string::npos)
      << result.standardError;
  const std::string after = readText(dirPath);
  ASSERT_EQ(after.size() % kDirEntrySize, 0u);
  std::vector<DirEntry> records = readDirFile(dirPath);
  EXPECT_EQ(records.back().fileName.text(), "NODEREC .ZIP");
  for (size_t i = 1; i < records.size(); ++i)
    EXPECT_FALSE(std::string(records[i].fileName.text()).empty()) << "record " << i << " out of step";
}

// Another node packs with a backup: it moves the .DIR file aside, and only later puts the new one
// in its place. The run that finds no file at the path meanwhile skips that area's import with
// its alarm and lists the area as one without its .DIR file; the other areas, the trailer and the
// archives follow, and files.qdx is not advanced, so the next run looks at those lines again.
TEST_F(LiveBoard, ADirFileMovedAsideDuringTheImportEndsOnlyThatArea) {
  config.line(22) = "Y";
  constexpr int kUploads = 3000;
  uploadsToImport(kUploads);
  const std::string dirPath = utilDir();

  bool moved = false;
  WholeRun result = runWithNodeAtTheFirstAppend(
      [&](std::optional<StoppedProcess>&, const std::atomic<bool>&) {
        fs::rename(dirPath, dirPath + ".BAK");
        return true;
      },
      moved);

  ASSERT_TRUE(moved) << "the node never moved the file during the import";
  EXPECT_EQ(result.exitCode, 65) << result.standardError;
  EXPECT_NE(result.standardError.find("FILES.BBS Import Skipped: area 1, General Utilities: "
                                      ".DIR file taken away during the import"),
            std::string::npos)
      << result.standardError;
  EXPECT_NE(result.standardError.find("MISSING DIR FILE !!!"), std::string::npos);
  std::string list = readText(work("FILES.lst"));
  for (const char* later : {"Communications", "Total Files = "})
    EXPECT_NE(list.find(later), std::string::npos) << later;
  EXPECT_NE(readText(bbs("Files/Util/files.qdx")), std::to_string(kUploads) + "\r\n");
}

// An upload tool is still writing Files.BBS when the run reads it: its last line has no end yet.
// That line is not imported cut short, nor counted; the next run, after the tool has finished
// the line, imports it whole.
TEST_F(LiveBoard, ALineStillBeingWrittenWaitsForTheNextRun) {
  config.line(22) = "Y";
  makeFile(bbs("Files/Util/OLDTOOL.ZIP"), 300);
  makeFile(bbs("Files/Util/NEWTOOL2.ZIP"), 300);
  const std::string bbsPath = bbs("Files/Util/Files.BBS");
  writeFile(bbsPath, "OLDTOOL.ZIP   An old tool\r\nNEWTOOL2.ZIP  A new tool for s");

  WholeRun result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  std::map<std::string, int> names = namesIn(utilDir());
  EXPECT_EQ(names["OLDTOOL .ZIP"], 1);
  EXPECT_EQ(names.count("NEWTOOL2.ZIP"), 0u) << "imported before its line was whole";
  EXPECT_TRUE(readText(bbs("Files/Util/files.qdx")).starts_with("1\r\n"));

  writeFile(bbsPath, "OLDTOOL.ZIP   An old tool\r\nNEWTOOL2.ZIP  A new tool for sorting\r\n");
  result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  std::vector<DirEntry> records = readDirFile(utilDir());
  ASSERT_EQ(records.size(), 1u + 6 + 2);
  EXPECT_EQ(records.back().fileName.text(), "NEWTOOL2.ZIP");
  EXPECT_EQ(records.back().description.text(), "A new tool for sorting");
  EXPECT_EQ(readText(bbs("Files/Util/files.qdx")), "2\r\n");
}

// A Files.BBS saved without a line end after its last line is not being written: once a run has
// seen it and it has not changed by the next, that line is imported as it stands.
TEST_F(LiveBoard, AnUnendedLastLineOfAStillFileIsTakenByTheNextRun) {
  config.line(22) = "Y";
  makeFile(bbs("Files/Util/OLDTOOL.ZIP"), 300);
  makeFile(bbs("Files/Util/LASTTOOL.ZIP"), 300);
  writeFile(bbs("Files/Util/Files.BBS"), "OLDTOOL.ZIP   An old tool\r\nLASTTOOL.ZIP  Saved as is");

  WholeRun result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(namesIn(utilDir()).count("LASTTOOL.ZIP"), 0u);

  result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  std::vector<DirEntry> records = readDirFile(utilDir());
  ASSERT_EQ(records.size(), 1u + 6 + 2);
  EXPECT_EQ(records.back().fileName.text(), "LASTTOOL.ZIP");
  EXPECT_EQ(records.back().description.text(), "Saved as is");
  EXPECT_EQ(readText(bbs("Files/Util/files.qdx")), "2\r\n");

  // Counted and stamped as done: a third run imports nothing again.
  result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(readDirFile(utilDir()).size(), 1u + 6 + 2);
}

// The directory update writes sizes back while another node edits entries and packs the file: the
// moment the run's first size is seen on the disk, the node rewrites the descriptions of the
// records the run has read ahead but not reached, and cuts the file to 200 records. The node's
// edits stay, and the run writes nothing at or past the new end.
TEST_F(LiveBoard, SizeWriteBackKeepsWhatOtherNodesWrote) {
  config.line(8) = "Y";
  constexpr size_t kEntries = 5000;
  constexpr size_t kKept = 200;
  std::vector<board::EntrySpec> entries;
  for (size_t i = 0; i < kEntries; ++i)
    entries.push_back(entryDated(numbered("GONE", static_cast<int>(i)) + ".ZIP", 40, 3,
                                 "As listed " + std::to_string(i)));
  writeDir("Files/Util/Util.Dir", entries);
  // One file of the area is there, empty: its size goes to 0 as the missing ones' do, and the
  // directory is seen to be reached.
  makeFile(bbs("Files/Util/GONE0000.ZIP"), 0);
  const std::string dirPath = utilDir();

  // The node's version of the packed file: the same entries, their descriptions edited.
  std::string packed = readText(dirPath).substr(0, kKept * kDirEntrySize);
  for (size_t record = 2; record < kKept; ++record) {
    DirEntry entry;
    decodeDirEntry(reinterpret_cast<const uint8_t*>(packed.data() + record * kDirEntrySize), entry);
    entry.description.assign("Edited by node 2 while the list was made");
    packed.replace(record * kDirEntrySize, kDirEntrySize, recordBytes(entry));
  }

  std::atomic<bool> runOver{false};
  std::atomic<bool> nodeWrote{false};
  std::thread node([&] {
    // The first record's size goes from 40 blocks to 0 (its file is not on the disk).
    const std::string listedSize = bytesAt(dirPath, kDirEntrySize + dir_entry_offset::kSizeBlocks, 2);
    while (!runOver &&
           bytesAt(dirPath, kDirEntrySize + dir_entry_offset::kSizeBlocks, 2) == listedSize)
      std::this_thread::yield();
    if (runOver) return;
    const size_t from = 2 * kDirEntrySize;
    {
      std::fstream dir(dirPath, std::ios::binary | std::ios::in | std::ios::out);
      dir.seekp(static_cast<std::streamoff>(from));
      dir.write(packed.data() + from, static_cast<std::streamsize>(packed.size() - from));
      if (!dir.flush()) return;
    }
    fs::resize_file(dirPath, packed.size());
    nodeWrote = true;
  });
  WholeRun result = run();
  runOver = true;
  node.join();

  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  ASSERT_TRUE(nodeWrote) << "the node never saw the first size written back";
  std::string after = readText(dirPath);
  ASSERT_EQ(after.size(), packed.size()) << "records written past the end the node left";
  std::vector<DirEntry> records = readDirFile(dirPath);
  size_t reverted = 0;
  for (size_t record = 2; record < kKept; ++record) {
    DirEntry expected;
    decodeDirEntry(reinterpret_cast<const uint8_t*>(packed.data() + record * kDirEntrySize),
                   expected);
    expected.sizeBlocks = records[record].sizeBlocks;  // the run may have written it, or not yet
    reverted += recordBytes(records[record]) != recordBytes(expected);
  }
  EXPECT_EQ(reverted, 0u) << "records whose edit the run undid";
}

// A Files.BBS name with a blank inside names the file without it, as the listing, the size check
// and the request list do: the import measures MYFILE.ZIP, and the next run's directory update
// finds the size right. Names with a short extension are stored without the field's trailing
// blanks, and match entries written either way.
TEST_F(LiveBoard, ImportedNamesAreTheNamesTheListingOpens) {
  config.line(8) = "Y";
  config.line(10) = "C";
  config.line(22) = "Y";
  std::vector<board::EntrySpec> entries = {entryDated("foo.c", 2, 9, "Stored as the board writes it")};
  std::vector<DirEntry> records = {board::makeHeader(2), board::makeEntry(entries[0]),
                                   board::makeEntry(entryDated("baz.c", 2, 9, "Stored padded"))};
  records[2].fileName.assign("BAZ     .C  ");
  writeFile(utilDir(), board::dirFileBytes(records, false));
  makeFile(bbs("Files/Util/FOO.C"), 300);
  makeFile(bbs("Files/Util/BAZ.C"), 300);
  makeFile(bbs("Files/Util/BAR.H"), 400);
  makeFile(bbs("Files/Util/MYFILE.ZIP"), 1000);
  writeFile(bbs("Files/Util/Files.BBS"), board::crlfLines({
                                             "MY FILE.ZIP   A name with a blank inside",
                                             "FOO.C         Already there",
                                             "BAZ.C         Already there, stored padded",
                                             "BAR.H         New, with a short extension",
                                         }));

  for (int runNumber = 1; runNumber <= 2; ++runNumber) {
    WholeRun result = run();
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    records = readDirFile(utilDir());
    ASSERT_EQ(records.size(), 5u) << "run " << runNumber;
    EXPECT_EQ(records[3].fileName.text(), "MY FILE .ZIP");
    EXPECT_EQ(records[3].sizeBlocks, 7) << "run " << runNumber;
    EXPECT_EQ(records[4].fileName.text(), "BAR     .H");
    EXPECT_EQ(records[4].sizeBlocks, 3) << "run " << runNumber;
    std::string requests = readText(work("okfile.lst"));
    EXPECT_NE(requests.find("C:\\FILES\\UTIL\\MYFILE.ZIP\r\n"), std::string::npos) << requests;
    EXPECT_EQ(readText(work("FILES.lst")).find("OFFLINE"), std::string::npos);
  }
}

// The sysop runs the program in the list area while the drive map reaches the board through a
// link to its root: source and target of the copy are one file by two paths. Both archives stay where the run made them, and their entries carry their sizes.
TEST_F(LiveBoard, ListAreaReachedThroughALinkKeepsItsArchives) {
  config.line(15) = "ZIP";
  config.line(17) = "Y";
  const fs::path listArea = root_.path() / "bbs" / "Files" / "Lists";
  fs::remove(listArea / "files.zip");
  fs::remove(listArea / "newfiles.zip");
  fs::create_directory_symlink(root_.path() / "bbs", root_.path() / "board");

  WholeRun result = runIn(listArea, root_.path() / "board");
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  std::vector<DirEntry> entries = readDirFile((listArea / "Lists.Dir").string());
  ASSERT_EQ(entries.size(), 3u);
  const char* archives[] = {"FILES.zip", "NEWFILES.zip"};
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_TRUE(fs::exists(listArea / archives[i])) << archives[i];
    EXPECT_EQ(entries[1 + i].sizeBlocks, fs::file_size(listArea / archives[i]) / 128) << archives[i];
    EXPECT_EQ(entries[1 + i].dayNumber, kRunDay);
  }
}

// Files whose block count does not fit the 16-bit size field keep its low 16 bits, except where
// those are 0: a file of exactly 8 MiB, 4 GiB or 5 GiB would otherwise be marked offline. The rule
// holds for the size written back, the imported entry and the refreshed list archive entry.
TEST_F(LiveBoard, LargeFilesAreNeverMarkedOffline) {
  config.line(8) = "Y";
  config.line(15) = "ZIP";
  config.line(17) = "Y";
  config.line(22) = "Y";
  struct Case {
    const char* name;
    uint64_t bytes;
    uint16_t blocks;
  };
  const Case cases[] = {
      {"EXACT8M.BIN", 8ull << 20, 65535},      {"UNDER8M.BIN", (8ull << 20) - 1, 65535},
      {"OVER8M.BIN", (8ull << 20) + 128, 1},  {"EXACT4G.BIN", 4ull << 30, 65535},
      {"EXACT5G.BIN", 5ull << 30, 65535},     {"ODD5G.BIN", (5ull << 30) + 640, 5},
      {"SMALL.BIN", 127, 0},
  };
  std::vector<board::EntrySpec> listed;
  std::vector<std::string> lines;
  for (const Case& c : cases) {
    std::string imported = std::string("I") + c.name;
    for (const std::string& path : {bbs("Files/Games/" + std::string(c.name)), bbs("Files/Util/" + imported)}) {
      writeFile(path, "");
      fs::resize_file(path, c.bytes);  // sparse: no room taken on the disk
    }
    listed.push_back(entryDated(c.name, 1, 3, "Listed with a wrong size"));
    lines.push_back(imported + std::string(14 - imported.size(), ' ') + "Imported");
  }
  writeDir("Data/games.dir", listed);
  writeFile(bbs("Files/Util/Files.BBS"), board::crlfLines(lines));
  // An archiver of the working directory that leaves an archive of exactly 8 MiB.
  writeFile(work("pkzip"), "#!/bin/sh\nfor a; do case $a in *.lst) truncate -s 8M \"${a%.lst}.zip\";; esac; done\n");
  fs::permissions(work("pkzip"), fs::perms::owner_all);
  config.line(11) = "N";

  WholeRun result = run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  std::vector<DirEntry> games = readDirFile(bbs("Data/games.dir"));
  std::vector<DirEntry> util = readDirFile(utilDir());
  ASSERT_EQ(games.size(), 1 + std::size(cases));
  ASSERT_EQ(util.size(), 1 + 6 + std::size(cases) - 1) << "the file of 127 bytes is not imported";
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(games[1 + i].sizeBlocks, cases[i].blocks) << cases[i].name << ", written back";
    if (cases[i].blocks != 0) {
      EXPECT_EQ(util[7 + i].sizeBlocks, cases[i].blocks) << cases[i].name << ", imported";
    }
  }
  EXPECT_EQ(readDirFile(bbs("Files/Lists/Lists.Dir"))[1].sizeBlocks, 65535) << "list archive";
}

}  // namespace
}  // namespace qx::testing
