// The mailer's request list: the alias lines, the per-area lines and the per-file lines.
#include "list/request_list.h"

#include <gtest/gtest.h>

#include "board/board_writer.h"
#include "host/dir_entry.h"
#include "platform/text_writer.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

using testing::ScopedWorkingDir;
using testing::TempDir;

class RequestListLines : public ::testing::Test {
 protected:
  RequestListLines() : cwd_(dir_.path()) { list_.create("okfile.lst"); }
  std::string text() {
    list_.close();
    return board::readText(dir_.file("okfile.lst"));
  }
  /// What the list of form `format` writes as an area of `filePath` begins.
  void beginArea(char format, std::string_view filePath) {
    RequestList(list_, format).beginArea({1, "Area", filePath});
  }
  /// What the list of form `format` writes for the area of `filePath` begun, and an entry of
  /// stored name `storedName` listed in it.
  void listEntry(std::string_view filePath, std::string_view storedName, bool offered = true,
                 char format = 'C') {
    ListedArea area{1, "Area", filePath};
    DirEntry entry;
    entry.fileName.assign(storedName);
    uint8_t record[kDirEntrySize];
    encodeDirEntry(entry, record);
    ListedEntry listed;
    listed.record = record;
    listed.area = &area;
    listed.offered = offered;
    RequestList list(list_, format);
    list.beginArea(area);
    list.listEntries({&listed, 1});
  }

  TempDir dir_;
  ScopedWorkingDir cwd_;
  TextWriter list_;
};

TEST_F(RequestListLines, AliasFileCopiedWithLongLinesCut) {
  std::string longLine(300, 'a');
  board::writeFile(dir_.file("alias.txt"),
                   "FILES C:\\FILES\\\r\n" + longLine + "\r\nlast\n\x1Anot this\r\n");
  copyAliasFile(list_);
  EXPECT_EQ(board::crlfLines({"FILES C:\\FILES\\", std::string(255, 'a'), "last"}), text());
}

TEST_F(RequestListLines, NoAliasFileNoLines) {
  copyAliasFile(list_);
  EXPECT_EQ("", text());
}

TEST_F(RequestListLines, AreaLinesByForm) {
  beginArea('C', "C:\\FILES\\NONE\\");
  beginArea('N', "C:\\FILES\\NONE\\");
  // Only the complete form names files.
  listEntry("C:\\FILES\\UTIL\\", "DISKED  .EXE", true, 'B');
  listEntry("C:\\FILES\\GAMES\\", "DISKED  .EXE", true, 'F');
  listEntry("C:\\FILES\\NONE\\", "DISKED  .EXE", true, 'N');
  EXPECT_EQ(board::crlfLines({"C:\\FILES\\UTIL\\*.*", "C:\\FILES\\GAMES\\"}), text());
}

TEST_F(RequestListLines, FileLinesWithoutBlanks) {
  listEntry("C:\\FILES\\UTIL\\", "DISKED  .EXE");
  // Only the name loses its blanks.
  listEntry("C:\\MY FILES\\", "README  .1");
  // A file the mailer would serve through another user's link is not offered.
  listEntry("C:\\FILES\\UTIL\\", "LINKED  .EXE", false);
  EXPECT_EQ(board::crlfLines({"C:\\FILES\\UTIL\\DISKED.EXE", "C:\\MY FILES\\README.1"}), text());
}

// A name the run would never open, one with a control character or a wildcard, gets no line: a
// remote system could otherwise request files outside the areas, or every file of one.
TEST_F(RequestListLines, FileLinesOnlyForNamesInsideTheArea) {
  const std::vector<std::string> refused = {
      "X\r\nC:\\*.*", "..\\..\\DATA\\", "../ETC", "C:AUTOEXEC", ".", "..", ". .",
      "        ", std::string("NUL\0.ZIP", 8), "BELL\x07.ZIP", "ESC\x1B[2J", "DEL\x7F.ZIP",
      "*.*", "FILE?.ZIP", "*"};
  for (const std::string& name : refused) listEntry("C:\\FILES\\UTIL\\", name);
  // Every other byte stays as it is: code page 437 letters, dots.
  listEntry("C:\\FILES\\UTIL\\", "R\x8ESUM\x90 .TXT");
  listEntry("C:\\FILES\\UTIL\\", "...");
  EXPECT_EQ(board::crlfLines({"C:\\FILES\\UTIL\\R\x8ESUM\x90.TXT", "C:\\FILES\\UTIL\\..."}),
            text());
}

}  // namespace
}  // namespace qx
