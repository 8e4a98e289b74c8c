// Text and record files: DOS's line rules, record reads and in-place writes, error numbers, the
// read-only attribute and packed time stamps, on real files in a temporary directory.
#include "platform/directory_entries.h"
#include "platform/directory_files.h"
#include "platform/dos_stamp.h"
#include "platform/file_status.h"
#include "platform/open_rules.h"
#include "platform/record_file.h"
#include "platform/text_reader.h"
#include "platform/text_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "platform/dos_error.h"
#include "support/file_text.h"
#include "support/io_error_code.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
using testing::fileText;
using testing::ioErrorCode;
using testing::ScopedWorkingDir;
using testing::TempDir;

/// DOS's read/write deny-none open mode, which another program of the board may open its record
/// files in; only its low bits decide what the host does.
constexpr int kOpenReadWriteDenyNone = 0x42;

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class FilesTest : public ::testing::Test {
 protected:
  FilesTest() : inside_(dir_.path()) {}
  TempDir dir_;
  ScopedWorkingDir inside_;
};

TEST_F(FilesTest, TextLinesFollowDosRules) {
  const std::string x255(255, 'x');
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo", {"one", "two"}},
      {"one\r\n\r\ntwo\r\n", {"one", "", "two"}},
      {"a\rb\r\n", {"a\rb"}},
      {"", {}},
      {"\r\n", {""}},
      // A Ctrl-Z ends the file, even in the middle of a line.
      {"one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}},
      {"\x1A" "one\r\n", {}},
      // Long lines are cut at 255 and the rest of the line skipped, across the read buffer too.
      {std::string(300, 'x') + "\r\nnext\r\n", {x255, "next"}},
      {x255 + "\r\n" + x255 + "y\r\n" + x255 + "\n", {x255, x255, x255}},
      {std::string(200000, 'x') + "\nlast", {x255, "last"}},
      // Bytes are bytes: code page 437 text comes through unchanged.
      {"\x80\xB0\xDB\xFF caf\x82\r\n", {"\x80\xB0\xDB\xFF caf\x82"}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    writeBytes(dir_.path() / "Text.TXT", cases[i].bytes);
    TextReader reader;
    ASSERT_EQ(reader.open("TEXT.TXT"), 0);
    std::vector<std::string> lines;
    std::string line;
    while (!reader.atEnd()) {
      ASSERT_TRUE(reader.readLine(line)) << "case " << i;
      lines.push_back(line);
    }
    EXPECT_FALSE(reader.readLine(line)) << "case " << i;
    EXPECT_EQ(lines, cases[i].lines) << "case " << i;
  }
}

// What is appended after the open is not read: a file that never stops growing cannot keep a
// reader going. Inputs that are not regular files are not opened for reading at all.
TEST_F(FilesTest, ATextFileIsReadToTheLengthItHadWhenOpened) {
  writeBytes(dir_.path() / "Files.BBS", "ONE.ZIP  First\r\n");
  TextReader reader;
  ASSERT_EQ(reader.open("FILES.BBS"), 0);
  std::ofstream(dir_.path() / "Files.BBS", std::ios::app) << "TWO.ZIP  Later\r\n";
  std::string line;
  ASSERT_TRUE(reader.readLine(line));
  EXPECT_EQ(line, "ONE.ZIP  First");
  EXPECT_FALSE(reader.readLine(line));

  ASSERT_EQ(std::system(("mkfifo " + (dir_.path() / "PIPE.TXT").string()).c_str()), 0);
  fs::create_symlink("/dev/zero", dir_.path() / "ZERO.DIR");
  for (const char* name : {"PIPE.TXT", "ZERO.DIR"}) {
    EXPECT_EQ(TextReader().open(name), kFileNotFound) << name;
    EXPECT_EQ(RecordFile().open(name, 147, kOpenReadWriteDenyNone), kFileNotFound) << name;
  }
}

TEST_F(FilesTest, TextIsWrittenWithCrLfLineEndsAndItsBytesUnchanged) {
  TextWriter writer;
  writer.create("FILES.lst");
  EXPECT_EQ(writer.dosPath(), "FILES.lst");
  writer.writeLine("\xC9\xCD\xBB Files \x1A");
  writer.write("no end");
  writer.writeLine("");
  std::string big(100000, 'b');
  writer.writeLine(big);
  writer.close();
  EXPECT_EQ(fileText(dir_.path() / "FILES.lst"),
            "\xC9\xCD\xBB Files \x1A\r\nno end\r\n" + big + "\r\n");
}

TEST_F(FilesTest, PiecesOfEverySizeArriveInOrderAcrossTheBuffer) {
  // Pieces of one byte to more than a buffer's worth (a quarter MiB), so that some end exactly
  // where a buffer does and some run across several.
  TextWriter writer;
  writer.create("PIECES.LST");
  std::string expected;
  for (size_t size : {1, 7, 262135, 1, 262144, 0, 600000, 3, 186429, 524288, 5, 1048576, 2400000}) {
    std::string piece(size, static_cast<char>('a' + expected.size() % 26));
    writer.write(piece);
    expected += piece;
  }
  writer.close();
  EXPECT_EQ(fileText(dir_.path() / "PIECES.LST"), expected);
  // A closed writer takes nothing, not even an empty piece.
  EXPECT_EQ(ioErrorCode([&] { writer.write(""); }), kFileNotOpen);
  EXPECT_EQ(ioErrorCode([&] { TextWriter().writeLine("x"); }), kFileNotOpen);
}

TEST_F(FilesTest, CreatingReplacesAnEntryOfTheSameNameInAnyCase) {
  writeBytes(dir_.path() / "FILES.LST", "old contents");
  TextWriter writer;
  writer.create("files.lst");
  writer.writeLine("new");
  writer.close();
  EXPECT_EQ(fileText(dir_.path() / "FILES.LST"), "new\r\n");

  RecordFile records;
  records.create("files.LST", 4);
  records.close();
  EXPECT_EQ(fs::file_size(dir_.path() / "FILES.LST"), 0u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, AnExactNameIsCreatedBesideItsVariantsInOtherLetters) {
  fs::create_directory(dir_.path() / "Web");
  writeBytes(dir_.path() / "Web" / "PAGE.HTML", "someone else's");
  TextWriter writer;
  writer.createExactName("web\\page.html", CreateRule::kExclusive);
  writer.write("tonight");
  writer.close();
  EXPECT_EQ(fileText(dir_.path() / "Web" / "page.html"), "tonight");
  EXPECT_EQ(fileText(dir_.path() / "Web" / "PAGE.HTML"), "someone else's");
}

TEST_F(FilesTest, SyncingFilesByNameTakesNoVariantAndNoLink) {
  fs::create_directory(dir_.path() / "web");
  writeBytes(dir_.path() / "web" / "a.html", "a");
  writeBytes(dir_.path() / "web" / "B.HTML", "b");
  fs::create_symlink(dir_.path() / "web" / "a.html", dir_.path() / "web" / "c.html");
  syncFilesIn("web", {"a.html"});
  EXPECT_EQ(ioErrorCode([] { syncFilesIn("web", {"a.html", "b.html"}); }), kFileNotFound);
  EXPECT_NE(ioErrorCode([] { syncFilesIn("web", {"c.html"}); }), 0);
}

// In a board's directories a file is never created through what a caller may plant at its name.
TEST_F(FilesTest, CreatingInABoardDirectoryNeverWritesThroughALink) {
  enum class Before { kLinkOutside, kDanglingLink, kFifo, kHardLinkedFile, kReadOnlyFile };
  struct Case {
    const char* name;
    Before before;
    CreateRule rule;
    int error;
    bool sameFileKept;  ///< the regular file that stood there was emptied in place
  };
  const std::vector<Case> cases = {
      {"link replaced", Before::kLinkOutside, CreateRule::kReplaceLinks, 0, false},
      {"dangling link replaced", Before::kDanglingLink, CreateRule::kReplaceLinks, 0, false},
      {"FIFO replaced", Before::kFifo, CreateRule::kReplaceLinks, 0, false},
      {"regular file emptied in place", Before::kHardLinkedFile, CreateRule::kReplaceLinks, 0, true},
      {"read-only file kept", Before::kReadOnlyFile, CreateRule::kReplaceLinks, kAccessDenied, true},
      {"work file over a link", Before::kLinkOutside, CreateRule::kExclusive, 0, false},
      {"work file over a dangling link", Before::kDanglingLink, CreateRule::kExclusive, 0, false},
      {"work file over a file", Before::kHardLinkedFile, CreateRule::kExclusive, 0, false},
      {"read-only work file kept", Before::kReadOnlyFile, CreateRule::kExclusive, kAccessDenied, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir board;
    fs::create_directory(board.path() / "Area");
    const fs::path name = board.path() / "Area" / "files.qdx";
    const fs::path outside = board.path() / "outside";
    const fs::path other = board.path() / "other-name";
    switch (c.before) {
      case Before::kLinkOutside:
        writeBytes(outside, "precious");
        fs::create_symlink(outside, name);
        break;
      case Before::kDanglingLink: fs::create_symlink(outside, name); break;
      case Before::kFifo:
        ASSERT_EQ(std::system(("mkfifo " + name.string()).c_str()), 0);
        break;
      case Before::kHardLinkedFile:
      case Before::kReadOnlyFile:
        writeBytes(name, "yesterday");
        fs::create_hard_link(name, other);
        if (c.before == Before::kReadOnlyFile) fs::permissions(name, fs::perms::owner_read);
        break;
    }
    std::string dosPath = (board.path() / "Area" / "FILES.QDX").string();
    TextWriter writer;
    EXPECT_EQ(ioErrorCode([&] {
                writer.create(dosPath, c.rule);
                writer.writeLine("12");
                writer.close();
              }),
              c.error);
    if (c.before == Before::kLinkOutside) {
      EXPECT_EQ(fileText(outside), "precious");
    }
    if (c.before == Before::kDanglingLink) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(outside))) << "created outside the board";
    }
    if (c.error != 0) continue;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name)));
    EXPECT_EQ(fileText(name), "12\r\n");
    if (c.before == Before::kHardLinkedFile) {
      EXPECT_EQ(fileText(other), c.sameFileKept ? "12\r\n" : "yesterday");
    }
  }

  // The operator's own directory keeps following links: a list linked into a web root.
  writeBytes(dir_.path() / "web.lst", "old");
  fs::create_symlink(dir_.path() / "web.lst", dir_.path() / "FILES.lst");
  TextWriter list;
  list.create("FILES.lst");
  list.writeLine("new");
  list.close();
  EXPECT_EQ(fileText(dir_.path() / "web.lst"), "new\r\n");
}

// A .DIR file in an area's directory is never opened through a link a caller may plant at its
// name; the directories above it are the operator's, and links among them are followed.
TEST_F(FilesTest, OpeningInABoardDirectoryNeverGoesThroughALinkAtTheName) {
  fs::create_directories(dir_.path() / "Board" / "Area");
  fs::create_directory_symlink(dir_.path() / "Board", dir_.path() / "Linked");
  writeBytes(dir_.path() / "outside", std::string(147, 'x'));
  writeBytes(dir_.path() / "Board" / "Area" / "REAL.DIR", std::string(147, 'r'));
  fs::create_symlink(dir_.path() / "outside", dir_.path() / "Board" / "Area" / "LINK.DIR");
  fs::create_symlink(dir_.path() / "nowhere", dir_.path() / "Board" / "Area" / "DANGLING.DIR");
  fs::create_symlink("LOOP.DIR", dir_.path() / "Board" / "Area" / "LOOP.DIR");
  struct Case {
    const char* path;
    OpenRule rule;
    int error;
  };
  const Case cases[] = {
      {"Board\\Area\\REAL.DIR", OpenRule::kRefuseLinks, 0},
      {"Linked\\Area\\REAL.DIR", OpenRule::kRefuseLinks, 0},
      {"Board\\Area\\LINK.DIR", OpenRule::kRefuseLinks, kFileNotFound},
      {"board\\area\\link.dir", OpenRule::kRefuseLinks, kFileNotFound},
      {"Board\\Area\\DANGLING.DIR", OpenRule::kRefuseLinks, kFileNotFound},
      {"Board\\Area\\LOOP.DIR", OpenRule::kRefuseLinks, kFileNotFound},
      {"Board\\Area\\LINK.DIR", OpenRule::kFollowLinks, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    RecordFile file;
    EXPECT_EQ(file.open(c.path, 147, kOpenReadWrite, c.rule), c.error);
    EXPECT_EQ(file.isOpen(), c.error == 0);
    if (c.error != 0) {
      EXPECT_EQ(ioErrorCode([&] { file.openOrThrow(c.path, 147, kOpenReadWrite, c.rule); }),
                c.error);
    }
    // A text file of a board directory (Files.BBS, files.qdx) follows the same rule.
    EXPECT_EQ(TextReader().open(c.path, c.rule), c.error);
  }
}

// A last line without its end may still be being written; one ended by the Ctrl-Z of a finished
// file is whole.
TEST_F(FilesTest, EachLineSaysWhetherItHadItsEnd) {
  struct Case {
    std::string bytes;
    std::vector<bool> ended;
  } const cases[] = {
      {"one\r\ntwo\r\n", {true, true}},
      {"one\r\ntwo", {true, false}},
      {"one\r\ntwo\r", {true, false}},
      {"one\r\ntwo\x1A", {true, true}},
      {std::string(300, 'x'), {false}},
      {std::string(300, 'x') + "\n", {true}},
  };
  for (const Case& c : cases) {
    writeBytes(dir_.path() / "Files.BBS", c.bytes);
    TextReader reader;
    ASSERT_EQ(reader.open("FILES.BBS"), 0);
    std::vector<bool> ended;
    std::string line;
    while (reader.readLine(line)) ended.push_back(reader.lineEnded());
    EXPECT_EQ(ended, c.ended) << c.bytes.substr(0, 20);
  }
}

// Another node packs a .DIR file by renaming a new one over it: the open file is then no longer
// the one its path names. Rewritten in place, it still is.
TEST_F(FilesTest, AFileKnowsWhenAnotherHasTakenItsPath) {
  writeBytes(dir_.path() / "AREA.DIR", std::string(147, 'a'));
  RecordFile file;
  file.openOrThrow("area.dir", 147, kOpenReadWrite, OpenRule::kRefuseLinks);
  uint8_t record[147] = {};
  file.append(record);
  file.sync();
  EXPECT_TRUE(file.stillAtItsPath());
  writeBytes(dir_.path() / "AREA.DIR", std::string(147, 'b'));
  EXPECT_TRUE(file.stillAtItsPath());
  writeBytes(dir_.path() / "packed", std::string(147, 'p'));
  fs::rename(dir_.path() / "packed", dir_.path() / "AREA.DIR");
  EXPECT_FALSE(file.stillAtItsPath());
  fs::remove(dir_.path() / "AREA.DIR");
  EXPECT_FALSE(file.stillAtItsPath());
}

/// While one lives, no file may grow past `bytes`, and a write reaching past it fails (EFBIG,
/// SIGXFSZ ignored) as a full disk refuses it.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    savedSignal_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, savedSignal_);
  }

 private:
  rlimit saved_{};
  sighandler_t savedSignal_ = SIG_DFL;
};

TEST_F(FilesTest, AFileWrittenOverHoldsOnlyWhatWasWrittenWhenClosed) {
  // Last night's list may be longer, shorter or not there; a full disk ends the writing halfway.
  // Whatever it held beyond the new end is gone when the writer closes, as if it had been
  // emptied first, and the file stays the one at the name (a link followed to it).
  struct Case {
    const char* name;
    std::string before;  // "" for no file
  };
  const std::string text = "new list\r\n" + std::string(3000000, 'n') + "\r\n";
  for (const Case& c : {Case{"longer", std::string(5000000, 'o')}, Case{"shorter", "old\r\n"},
                        Case{"none", ""}}) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_.path() / "FILES.LST");
    if (!c.before.empty()) writeBytes(dir_.path() / "FILES.LST", c.before);
    TextWriter writer;
    writer.writeOver("FILES.LST");
    writer.write(text);
    writer.close();
    EXPECT_TRUE(fileText(dir_.path() / "FILES.LST") == text);
  }

  writeBytes(dir_.path() / "target.txt", std::string(100, 'o'));
  fs::create_symlink("target.txt", dir_.path() / "LINKED.LST");
  TextWriter linked;
  linked.writeOver("LINKED.LST");
  linked.writeLine("through the link");
  linked.close();
  EXPECT_TRUE(fs::is_symlink(dir_.path() / "LINKED.LST"));
  EXPECT_EQ(fileText(dir_.path() / "target.txt"), "through the link\r\n");

  writeBytes(dir_.path() / "FULL.LST", std::string(6000000, 'o'));
  {
    ScopedFileSizeLimit full(4000000);
    TextWriter writer;
    writer.writeOver("FULL.LST");
    EXPECT_EQ(ioErrorCode([&] {
                writer.write(std::string(5000000, 'f'));
                writer.close();
              }),
              kDiskWriteError);
  }
  std::string left = fileText(dir_.path() / "FULL.LST");
  EXPECT_TRUE(left == std::string(left.size(), 'f')) << "none of last night's bytes stay behind";
}

TEST_F(FilesTest, AWriteThatCannotBeCompletedIsError101) {
  ScopedFileSizeLimit full(4);
  TextWriter writer;
  writer.create("FULL.LST");
  writer.writeLine("a line the disk has no room for");
  try {
    writer.close();
    FAIL() << "a write to a full device succeeded";
  } catch (const IoError& error) {
    EXPECT_EQ(error.code(), kDiskWriteError);
    EXPECT_EQ(error.path(), "FULL.LST");
  }
  EXPECT_FALSE(writer.isOpen());

  // A buffer filling up meets the full device while the lines are still being written.
  TextWriter large;
  large.create("full.lst");
  EXPECT_EQ(ioErrorCode([&] {
              for (int i = 0; i < 20000; ++i) large.writeLine(std::string(80, 'z'));
            }),
            kDiskWriteError);

  RecordFile records;
  records.create("full.lst", 8);
  EXPECT_EQ(ioErrorCode([&] { records.write(reinterpret_cast<const uint8_t*>("12345678")); }),
            kDiskWriteError);
}

TEST_F(FilesTest, MissingFilesAndDirectoriesGiveTheirOwnNumbers) {
  fs::create_directory(dir_.path() / "Data");
  struct Case {
    const char* dosPath;
    int error;
  };
  const std::vector<Case> cases = {
      {"DATA\\FBOARDS.DAT", kFileNotFound},
      {"NODIR\\FBOARDS.DAT", kPathNotFound},
      {"DATA\\NODIR\\FBOARDS.DAT", kPathNotFound},
      {"DATA", kAccessDenied},  // a directory is not a file
  };
  for (const Case& c : cases) {
    RecordFile records;
    EXPECT_EQ(records.open(c.dosPath, 132, 0), c.error) << c.dosPath;
    EXPECT_FALSE(records.isOpen());
    TextReader reader;
    EXPECT_EQ(reader.open(c.dosPath), c.error) << c.dosPath;
  }
  EXPECT_EQ(ioErrorCode([] { fileStamp("NODIR\\FILES.BBS"); }), kPathNotFound);
  EXPECT_EQ(ioErrorCode([] { deleteFile("DATA\\GONE.ZIP"); }), kFileNotFound);
  EXPECT_EQ(ioErrorCode([] { TextWriter().create("NODIR\\FILES.LST"); }), kPathNotFound);
  try {
    RecordFile().openOrThrow("Data\\fboards.dat", 132, 2);
    FAIL();
  } catch (const IoError& error) {
    EXPECT_EQ(ioErrorReport(error), "I/O Error 2 (File not found) opening Data\\fboards.dat");
  }
}

TEST_F(FilesTest, MeasuringTakesAnyRegularFileAndNothingElse) {
  fs::create_directory(dir_.path() / "Area");
  writeBytes(dir_.path() / "Area" / "Locked.Zip", std::string(300, 'l'));
  fs::permissions(dir_.path() / "Area" / "Locked.Zip", fs::perms::owner_read);
  fs::create_directory(dir_.path() / "Area" / "SUBDIR");
  fs::create_symlink("nowhere", dir_.path() / "Area" / "DANGLING.ZIP");
  fs::create_symlink("Locked.Zip", dir_.path() / "Area" / "LINKED.ZIP");
  ASSERT_EQ(std::system(("mkfifo " + (dir_.path() / "Area" / "PIPE.ZIP").string()).c_str()), 0);
  struct Case {
    const char* dosPath;
    int error;
    uint64_t length;
  };
  const std::vector<Case> cases = {
      {"AREA\\LOCKED.ZIP", 0, 300},  // read-only, and readable by its owner alone
      {"AREA\\LINKED.ZIP", 0, 300},
      {"AREA\\GONE.ZIP", kFileNotFound, 0},
      {"AREA\\SUBDIR", kFileNotFound, 0},
      {"AREA\\DANGLING.ZIP", kFileNotFound, 0},
      {"AREA\\PIPE.ZIP", kFileNotFound, 0},
      {"NODIR\\GONE.ZIP", kPathNotFound, 0},
      {"AREA\\LOCKED.ZIP\\X", kPathNotFound, 0},
      {"area\\locked.zip", 0, 300},
      {"Q:\\AREA\\LOCKED.ZIP", kInvalidDrive, 0},
  };
  for (const Case& c : cases) {
    uint64_t length = 99;
    EXPECT_EQ(measureFile(c.dosPath, length), c.error) << c.dosPath;
    EXPECT_EQ(length, c.length) << c.dosPath;
    // The same file measured by name in its directory, and in a "directory" that the name
    // continues.
    std::string_view path = c.dosPath;
    size_t cut = path.rfind('\\') + 1;
    for (size_t split : {cut, std::min(cut + 2, path.size())}) {
      DirectoryFiles files(path.substr(0, split));
      length = 99;
      EXPECT_EQ(files.measure(path.substr(split), length), c.error) << c.dosPath << " " << split;
      EXPECT_EQ(length, c.length) << c.dosPath << " " << split;
    }
  }
}

TEST_F(FilesTest, AReadOnlyFileCannotBeOpenedForWritingEvenByRoot) {
  writeBytes(dir_.path() / "STATUS.DAT", std::string(10, 's'));
  fs::permissions(dir_.path() / "STATUS.DAT",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  RecordFile records;
  EXPECT_EQ(records.open("status.dat", 10, kOpenReadWrite), kAccessDenied);
  EXPECT_EQ(records.open("status.dat", 10, kOpenReadWriteDenyNone), kAccessDenied);
  EXPECT_EQ(records.open("status.dat", 10, 1), kAccessDenied);
  EXPECT_EQ(ioErrorCode([] { TextWriter().create("STATUS.DAT"); }), kAccessDenied);
  EXPECT_EQ(ioErrorCode([] { RecordFile().create("Status.Dat", 10); }), kAccessDenied);
  EXPECT_EQ(ioErrorCode([] { deleteFile("STATUS.DAT"); }), kAccessDenied);
  EXPECT_EQ(fileText(dir_.path() / "STATUS.DAT"), std::string(10, 's'));

  ASSERT_EQ(records.open("status.dat", 10, 0), 0);
  uint8_t record[10];
  records.readRecord(record);
  EXPECT_EQ(ioErrorCode([&] {
              records.seek(0);
              records.write(record);
            }),
            kAccessDenied);
  EXPECT_EQ(records.open("status.dat", 10, 3), kInvalidAccessCode);
}

// A file of several read buffers: the records that straddle a buffer's end, and one cut short
// just past it, read as they are in the file.
TEST_F(FilesTest, RecordsAcrossReadBuffersReadWhole) {
  constexpr size_t kSize = 147;
  constexpr size_t kRecords = 4000;  // more than two quarter-MiB buffers
  std::string whole;
  for (size_t record = 0; record < kRecords; ++record)
    for (size_t i = 0; i < kSize; ++i) whole += static_cast<char>((record * 7 + i) % 251);
  constexpr size_t kStraddling = (256 * 1024) / kSize;  // the record over the first buffer's end
  for (size_t cut : {whole.size(), whole.size() - 1, (kStraddling + 1) * kSize + 5}) {
    writeBytes(dir_.path() / "BIG.DIR", whole.substr(0, cut));
    RecordFile records;
    ASSERT_EQ(records.open("big.dir", kSize, kOpenReadWrite), 0);
    std::vector<uint8_t> buffer(kSize);
    size_t read = 0;
    while (!records.atEnd()) {
      size_t got = records.readNext(buffer.data());
      ASSERT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<long>(got)),
                whole.substr(read, got))
          << "cut " << cut << " at " << read;
      read += got;
    }
    EXPECT_EQ(read, cut);

    // The walk a listing makes: the stretches of whole records the buffer holds, and readNext
    // where it holds none whole. The same bytes come in the same order, none twice.
    RecordFile walked;
    ASSERT_EQ(walked.open("big.dir", kSize, kOpenReadWrite), 0);
    std::string seen;
    for (;;) {
      std::span<const uint8_t> stretch = walked.nextBufferedRecords();
      if (!stretch.empty()) {
        ASSERT_EQ(stretch.size() % kSize, 0u) << "cut " << cut;
        seen.append(reinterpret_cast<const char*>(stretch.data()), stretch.size());
        continue;
      }
      size_t got = walked.readNext(buffer.data());
      if (got == 0) break;
      seen.append(reinterpret_cast<const char*>(buffer.data()), got);
    }
    EXPECT_EQ(seen, whole.substr(0, cut)) << "cut " << cut;
  }
}

TEST_F(FilesTest, EveryCutOfARecordFileReadsAsWholeRecordsThenTheRest) {
  constexpr size_t kSize = 147;
  std::string whole;
  for (int record = 0; record < 3; ++record)
    whole += std::string(kSize, static_cast<char>('a' + record));
  for (size_t cut = 0; cut <= whole.size(); ++cut) {
    writeBytes(dir_.path() / "AREA.DIR", whole.substr(0, cut));
    RecordFile records;
    ASSERT_EQ(records.open("area.dir", kSize, kOpenReadWrite), 0);
    EXPECT_EQ(records.recordCount(), cut / kSize);
    EXPECT_EQ(records.byteSize(), cut);
    std::vector<uint8_t> buffer(kSize, '?');
    size_t read = 0;
    size_t records_read = 0;
    while (!records.atEnd()) {
      size_t got = records.readNext(buffer.data());
      ASSERT_GT(got, 0u) << "cut " << cut;
      for (size_t i = 0; i < got; ++i)
        ASSERT_EQ(buffer[i], whole[read + i]) << "cut " << cut << " byte " << read + i;
      if (got < kSize) {
        // The rest of the buffer still holds the record before.
        EXPECT_EQ(buffer[got], cut < kSize ? '?' : whole[read - kSize + got]);
      }
      read += got;
      ++records_read;
    }
    EXPECT_EQ(read, cut);
    EXPECT_EQ(records_read, (cut + kSize - 1) / kSize);
    EXPECT_EQ(records.readNext(buffer.data()), 0u);
    // A reader that needs whole records reports the short one, or none at all, as error 100.
    records.seek(cut / kSize);
    EXPECT_EQ(ioErrorCode([&] { records.readRecord(buffer.data()); }), kReadPastEnd) << cut;
  }
}

TEST_F(FilesTest, ARecordWrittenInPlaceChangesThatRecordAlone) {
  constexpr size_t kSize = 147;
  std::string whole;
  for (int record = 0; record < 1000; ++record)
    whole += std::string(kSize, static_cast<char>(record % 250 + 1));
  writeBytes(dir_.path() / "FILES.DIR", whole);

  RecordFile records;
  ASSERT_EQ(records.open("Files.Dir", kSize, kOpenReadWriteDenyNone), 0);
  std::vector<uint8_t> buffer(kSize);
  // Each read and each write moves on by one record: the next read is the record after.
  const std::vector<uint8_t> record2(kSize, 3);
  records.readRecord(buffer.data());
  records.readRecord(buffer.data());
  records.readRecord(buffer.data());
  EXPECT_EQ(buffer, record2);
  std::vector<uint8_t> changed(kSize, 'W');
  records.seek(1);
  records.write(changed.data());
  records.readRecord(buffer.data());
  EXPECT_EQ(buffer, record2);
  records.seek(999);
  records.write(changed.data());
  // Appending through the same object is a write past the last record.
  records.write(changed.data());
  EXPECT_EQ(records.recordCount(), 1001u);

  // Reads through the same object see the writes, buffered or not.
  records.seek(0);
  for (uint64_t index = 0; index < 1001; ++index) {
    records.readRecord(buffer.data());
    char expected = (index == 1 || index >= 999) ? 'W' : static_cast<char>(index % 250 + 1);
    ASSERT_EQ(buffer, std::vector<uint8_t>(kSize, static_cast<uint8_t>(expected))) << index;
  }
  EXPECT_TRUE(records.atEnd());
  records.close();

  std::string expected = whole;
  expected.replace(1 * kSize, kSize, std::string(kSize, 'W'));
  expected.replace(999 * kSize, kSize, std::string(kSize, 'W'));
  expected += std::string(kSize, 'W');
  EXPECT_EQ(fileText(dir_.path() / "FILES.DIR"), expected);
}

TEST_F(FilesTest, RewritesAndAppendsTakeTheFileAsAnotherWriterLeftIt) {
  writeBytes(dir_.path() / "FILES.DIR", std::string(30, 'a'));
  RecordFile records;
  ASSERT_EQ(records.open("FILES.DIR", 10, kOpenReadWriteDenyNone), 0);
  uint8_t record[10];
  records.readRecord(record);  // all three records are in the read buffer now

  // Another writer changes record 1 and appends record 3 behind this object's back.
  {
    std::fstream other(dir_.path() / "FILES.DIR", std::ios::binary | std::ios::in | std::ios::out);
    other.seekp(10);
    other << std::string(10, 'o');
    other.seekp(30);
    other << std::string(10, 'n');
  }
  EXPECT_EQ(records.readFresh(1, record), 10u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(record), 10), std::string(10, 'o'));
  EXPECT_EQ(records.readFresh(4, record), 0u);
  const uint8_t field[2] = {'F', 'F'};
  records.writeField(1, 4, field, 2);
  const uint8_t mine[10] = {'m', 'm', 'm', 'm', 'm', 'm', 'm', 'm', 'm', 'm'};
  EXPECT_EQ(records.append(mine), 4u);
  records.close();
  EXPECT_EQ(fileText(dir_.path() / "FILES.DIR"),
            std::string(10, 'a') + "ooooFFoooo" + std::string(10, 'a') + std::string(10, 'n') +
                std::string(10, 'm'));
}

TEST_F(FilesTest, SameFileIsDecidedByTheHostNotByThePathText) {
  writeBytes(dir_.path() / "A.ZIP", "a");
  writeBytes(dir_.path() / "B.ZIP", "a");
  fs::create_hard_link(dir_.path() / "A.ZIP", dir_.path() / "HARD.ZIP");
  fs::create_directory_symlink(dir_.path(), dir_.path() / "LINK");
  EXPECT_TRUE(sameFile("A.ZIP", "a.zip"));
  EXPECT_TRUE(sameFile("A.ZIP", "LINK\\A.ZIP"));
  EXPECT_TRUE(sameFile("A.ZIP", "HARD.ZIP"));
  EXPECT_FALSE(sameFile("A.ZIP", "B.ZIP"));
  EXPECT_FALSE(sameFile("A.ZIP", "GONE.ZIP"));
}

TEST_F(FilesTest, AReopenedRecordFileReadsTheNewFileFromItsStart) {
  // The end one file's read found says nothing of the next file opened through the same object.
  writeBytes(dir_.path() / "EMPTY.DIR", "");
  writeBytes(dir_.path() / "FILES.DIR", std::string(10, 'a') + std::string(10, 'b'));
  RecordFile reader;
  uint8_t record[10];
  ASSERT_EQ(reader.open("EMPTY.DIR", 10, 0), 0);
  EXPECT_EQ(reader.readNext(record), 0u);
  ASSERT_EQ(reader.open("FILES.DIR", 10, 0), 0);
  ASSERT_EQ(reader.readNext(record), 10u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(record), 10), std::string(10, 'a'));
}

TEST_F(FilesTest, AtEndNoticesRecordsAnotherWriterAppended) {
  writeBytes(dir_.path() / "FILES.DIR", std::string(20, 'a'));
  RecordFile reader;
  ASSERT_EQ(reader.open("FILES.DIR", 10, 0), 0);
  uint8_t record[10];
  reader.readRecord(record);
  reader.readRecord(record);
  EXPECT_TRUE(reader.atEnd());

  std::ofstream(dir_.path() / "FILES.DIR", std::ios::binary | std::ios::app)
      << std::string(10, 'n');
  EXPECT_FALSE(reader.atEnd());
  EXPECT_EQ(reader.recordCount(), 3u);
  reader.readRecord(record);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(record), 10), std::string(10, 'n'));
  EXPECT_TRUE(reader.atEnd());
}

TEST_F(FilesTest, ReadsTakeTheFileAsItStandsNotAsItWasOpened) {
  // The length seen at the open spares the reads a look for the end, but a file another node
  // grows or cuts before the first read is read as it then stands.
  struct Case {
    const char* change;
    std::string after;
  };
  for (const Case& c : {Case{"appended", std::string(20, 'a') + std::string(10, 'n')},
                        Case{"cut short", std::string(10, 'a')},
                        Case{"cut inside a record", std::string(15, 'a')}}) {
    writeBytes(dir_.path() / "FILES.DIR", std::string(20, 'a'));
    RecordFile reader;
    ASSERT_EQ(reader.open("FILES.DIR", 10, 0), 0);
    writeBytes(dir_.path() / "FILES.DIR", c.after);
    EXPECT_EQ(reader.recordCountAtOpen(), 2u) << c.change;
    std::string read;
    uint8_t record[10];
    while (size_t got = reader.readNext(record)) read.append(reinterpret_cast<char*>(record), got);
    EXPECT_EQ(read, c.after) << c.change;
  }
}

TEST_F(FilesTest, BytesAreReadInBlocksOfTheCallersSize) {
  std::string archive;
  for (int i = 0; i < 25000; ++i) archive += static_cast<char>(i * 7);
  writeBytes(dir_.path() / "FILES.ZIP", archive);
  RecordFile source;
  ASSERT_EQ(source.open("files.zip", 1, kOpenReadWrite), 0);
  RecordFile target;
  target.create("Copy.ZIP", 1);
  std::vector<uint8_t> block(10000);
  std::vector<size_t> sizes;
  size_t got;
  do {
    got = source.readBytes(block.data(), block.size());
    sizes.push_back(got);
    target.writeBytes(block.data(), got);
  } while (got > 0);
  EXPECT_EQ(sizes, (std::vector<size_t>{10000, 10000, 5000, 0}));
  target.close();
  EXPECT_EQ(fileText(dir_.path() / "Copy.ZIP"), archive);

  // Blocks larger than the read buffer arrive whole.
  std::vector<uint8_t> large(200000);
  source.seek(0);
  EXPECT_EQ(source.readBytes(large.data(), large.size()), 25000u);
}

TEST(PackedStamp, HoldsTheDateHighAndTheTimeInTwoSecondStepsLow) {
  EXPECT_EQ(packDosStamp(1993, 12, 22, 10, 30, 45),
            (13u << 25) | (12u << 21) | (22u << 16) | (10u << 11) | (30u << 5) | 22u);
  EXPECT_EQ(packDosStamp(1980, 1, 1, 0, 0, 0), 0x00210000u);
  EXPECT_EQ(packDosStamp(1970, 6, 1, 12, 0, 0), 0x00210000u);
  EXPECT_EQ(packDosStamp(2107, 12, 31, 23, 59, 59), packDosStamp(2200, 1, 1, 0, 0, 0));
}

TEST_F(FilesTest, StampsAreTheLocalModificationTime) {
  writeBytes(dir_.path() / "FILES.BBS", "x");
  writeBytes(dir_.path() / "files.qdx", "0\r\n");
  const uint32_t stamp = packDosStamp(2026, 12, 22, 10, 30, 44);
  setFileStamp("Files.BBS", stamp);
  EXPECT_EQ(fileStamp("FILES.BBS"), stamp);

  RecordFile work;
  ASSERT_EQ(work.open("FILES.QDX", 1, 0), 0);
  work.setStamp(packDosStamp(1999, 2, 28, 23, 59, 58));
  EXPECT_EQ(work.stamp(), packDosStamp(1999, 2, 28, 23, 59, 58));
  work.close();
  EXPECT_EQ(fileStamp("files.qdx"), packDosStamp(1999, 2, 28, 23, 59, 58));

  // A time written by the host with an odd second shows in the two-second step below it.
  std::tm local{};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 6;
  local.tm_mday = 14;
  local.tm_hour = 8;
  local.tm_min = 5;
  local.tm_sec = 31;
  local.tm_isdst = -1;
  std::time_t moment = std::mktime(&local);
  fs::last_write_time(
      dir_.path() / "FILES.BBS",
      std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(moment)));
  EXPECT_EQ(fileStamp("FILES.BBS"), packDosStamp(2024, 7, 14, 8, 5, 30));
}

TEST_F(FilesTest, DeletingRemovesTheEntryOfTheSameNameInAnyCase) {
  writeBytes(dir_.path() / "FILES.ZIP", "z");
  deleteFile("files.zip");
  EXPECT_FALSE(fs::exists(dir_.path() / "FILES.ZIP"));
  EXPECT_EQ(ioErrorCode([] { deleteFile("files.zip"); }), kFileNotFound);
}

}  // namespace
}  // namespace qx
