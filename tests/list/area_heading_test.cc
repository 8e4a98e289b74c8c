// The heading of an area: the title centred on column 40 and the underline pattern to 79.
#include "list/area_heading.h"

#include <gtest/gtest.h>

#include "board/board_writer.h"
#include "platform/text_writer.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

using testing::ScopedWorkingDir;
using testing::TempDir;

// The count is 39 - length/2 with the half rounded down: length 9 gives 39 - 4 = 35, and 76 and 77
// both give 1. From 78 on it stays 0, where 255 would otherwise go below zero.
TEST(AreaHeading, CentringBlanks) {
  struct Case {
    size_t length;
    size_t blanks;
  };
  // The title starts in column 40 - length/2; a text too long for that starts in column 1.
  const Case cases[] = {{0, 39}, {1, 39}, {2, 38}, {9, 35}, {39, 20}, {53, 13},
                        {76, 1}, {77, 1}, {78, 0}, {79, 0}, {255, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(std::string(c.blanks, ' '), centringBlanks(c.length)) << c.length;
}

TEST(AreaHeading, WritesTitleAndUnderline) {
  TempDir dir;
  ScopedWorkingDir cwd(dir.path());
  struct Case {
    std::string title;
    std::string underline;
    std::string expected;
  };
  const std::string title39(39, 'T');
  // Longer than the line it fills: the cut comes right after the 79 tildes, so no # may appear.
  const std::string long100 = std::string(79, '~') + std::string(21, '#');
  std::string equalsDash;
  std::string abc;
  // 39 pairs and 26 triples both make 78 characters, one short of the underline's 79, so the
  // expected lines add the pattern's next character, = or a: a repeat may be cut off midway.
  for (int i = 0; i < 39; ++i) equalsDash += "=-";
  for (int i = 0; i < 26; ++i) abc += "abc";
  const Case cases[] = {
      {title39, "-",
       "\r\n" + std::string(20, ' ') + title39 + "\r\n" + std::string(79, '-') + "\r\n"},
      {"", "-", "\r\n" + std::string(39, ' ') + "\r\n" + std::string(79, '-') + "\r\n"},
      {"Games New", "=-",
       "\r\n" + std::string(35, ' ') + "Games New\r\n" + equalsDash + "=\r\n"},
      {"Misc", long100, "\r\n" + std::string(37, ' ') + "Misc\r\n" + std::string(79, '~') + "\r\n"},
      {"Misc", "abc", "\r\n" + std::string(37, ' ') + "Misc\r\n" + abc + "a\r\n"},
  };
  for (const Case& c : cases) {
    TextWriter list;
    // Each case creates the same file again and compares all of it, so nothing of the case before
    // may remain.
    list.create("FILES.lst");
    writeAreaHeading(list, c.title, c.underline);
    list.close();
    EXPECT_EQ(c.expected, board::readText(dir.file("FILES.lst")))
        << "'" << c.title << "' '" << c.underline << "'";
  }
}

}  // namespace
}  // namespace qx
