// The mailer's request list: the alias lines, the per-area lines and the per-file lines.
#include "list/request_list.h"

#include <gtest/gtest.h>

#include "board/board_writer.h"
#include "platform/text_writer.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

using testing::ScopedWorkingDir;
using testing::TempDir;

class RequestList : public ::testing::Test {
 protected:
  RequestList() : cwd_(dir_.path()) { list_.create("okfile.lst"); }
  std::string text() {
    list_.close();
    return board::readText(dir_.file("okfile.lst"));
  }

  TempDir dir_;
  ScopedWorkingDir cwd_;
  TextWriter list_;
};

TEST_F(RequestList, AliasFileCopiedWithLongLinesCut) {
  std::string longLine(300, 'a');
  board::writeFile(dir_.file("alias.txt"),
                   "FILES C:\\FILES\\\r\n" + longLine + "\r\nlast\n\x1Anot this\r\n");
  copyAliasFile(list_);
  EXPECT_EQ(board::crlfLines({"FILES C:\\FILES\\", std::string(255, 'a'), "last"}), text());
}

TEST_F(RequestList, NoAliasFileNoLines) {
  copyAliasFile(list_);
  EXPECT_EQ("", text());
}

TEST_F(RequestList, AreaLinesByForm) {
  writeAreaRequestLine(list_, 'B', "C:\\FILES\\UTIL\\");
  writeAreaRequestLine(list_, 'F', "C:\\FILES\\GAMES\\");
  writeAreaRequestLine(list_, 'C', "C:\\FILES\\NONE\\");
  writeAreaRequestLine(list_, 'N', "C:\\FILES\\NONE\\");
  EXPECT_EQ(board::crlfLines({"C:\\FILES\\UTIL\\*.*", "C:\\FILES\\GAMES\\"}), text());
}

TEST_F(RequestList, FileLinesWithoutBlanks) {
  writeFileRequestLine(list_, "C:\\FILES\\UTIL\\", "DISKED  .EXE");
  // Only the name loses its blanks.
  writeFileRequestLine(list_, "C:\\MY FILES\\", "README  .1");
  EXPECT_EQ(board::crlfLines({"C:\\FILES\\UTIL\\DISKED.EXE", "C:\\MY FILES\\README.1"}), text());
}

// A name the run would never open, one with a control character or a wildcard, gets no line: a
// remote system could otherwise request files outside the areas, or every file of one.
TEST_F(RequestList, FileLinesOnlyForNamesInsideTheArea) {
  const std::vector<std::string> refused = {
      "X\r\nC:\\*.*", "..\\..\\DATA\\", "../ETC", "C:AUTOEXEC", ".", "..", ". .",
      "        ", std::string("NUL\0.ZIP", 8), "BELL\x07.ZIP", "ESC\x1B[2J", "DEL\x7F.ZIP",
      "*.*", "FILE?.ZIP", "*"};
  for (const std::string& name : refused) writeFileRequestLine(list_, "C:\\FILES\\UTIL\\", name);
  // Every other byte stays as it is: code page 437 letters, dots.
  writeFileRequestLine(list_, "C:\\FILES\\UTIL\\", "R\x8ESUM\x90 .TXT");
  writeFileRequestLine(list_, "C:\\FILES\\UTIL\\", "...");
  EXPECT_EQ(board::crlfLines({"C:\\FILES\\UTIL\\R\x8ESUM\x90.TXT", "C:\\FILES\\UTIL\\..."}),
            text());
}

}  // namespace
}  // namespace qx
