// The parts of the lists outside the areas: header and footer copies, the banner and the totals.
#include "list/list_banner.h"

#include <gtest/gtest.h>

#include <string>

#include "list/list_fixture.h"
#include "platform/clock.h"
#include "platform/text_reader.h"
#include "platform/text_writer.h"

namespace qx {
namespace {

using testing::ScopedWorkingDir;
using testing::TempDir;

// Each test writes through the fixture's lists first and reads them back last, because
// `completeText()` and `newText()` close the list they read.
class ListBanner : public testing::ListFixture {
 protected:
  /// `text` as a file, opened for copying.
  void openText(TextReader& reader, const std::string& name, const std::string& text) {
    // Written by its full path but opened by bare name, which works because the fixture has made
    // `dir_` the working directory.
    board::writeFile(dir_.file(name), text);
    // A failed assertion here returns from this helper only; the calling test carries on with the
    // unopened reader.
    ASSERT_EQ(0, reader.open(name));
  }

  /// The moment a run started, on the day the fixture's clock stands at.
  static DateTime startedAt(int hour, int minute) {
    // 2 November is also weekday 2, which the banner prints as Tuesday.
    DateTime moment{1993, 11, 2, 2};
    moment.hour = hour;
    moment.minute = minute;
    return moment;
  }

  const std::string programLine = std::string(kProgramTitle) + "  " + std::string(kCopyrightNotice);
  const std::string stars = std::string(79, '*');
};

// The 300-character line is cut to 255 and its other 45 characters are dropped, not wrapped. The
// empty line survives, and the text before Ctrl-Z gets a line end although the source has none
// there.
TEST_F(ListBanner, HeaderCopiedIntoBothListsUpToCtrlZ) {
  TextReader header;
  openText(header, "header.txt",
           "Welcome\r\n" + std::string(300, 'h') + "\r\n\r\nlast line\x1Aignored\r\n");
  copyIntoLists(header, completeList_, newList(true));
  std::string expected = board::crlfLines({"Welcome", std::string(255, 'h'), "", "last line"});
  EXPECT_EQ(expected, completeText());
  EXPECT_EQ(expected, newText());
}

TEST_F(ListBanner, NoNewListNoNewListFile) {
  TextReader header;
  openText(header, "header.txt", "Welcome\r\n");
  // `newList(false)` is a null pointer and creates nothing, so a NEW.lst found below could only
  // come from the copy itself.
  copyIntoLists(header, completeList_, newList(false));
  EXPECT_EQ("Welcome\r\n", completeText());
  EXPECT_FALSE(std::filesystem::exists(dir_.file("NEW.lst")));
}

// The line explaining the asterisk goes to the complete list alone. Hour and minute are padded to
// two digits, so 9 and 5 give 09:05.
TEST_F(ListBanner, BannerLines) {
  writeBanner(completeList_, newList(true), "The Quiet Harbour", startedAt(9, 5), 14);
  EXPECT_EQ(board::crlfLines({"", programLine,
                              "For The Quiet Harbour on Tuesday November 2, 1993 at 09:05",
                              "* Indicates Files Less Than 14 Days Old."}),
            completeText());
  EXPECT_EQ(board::crlfLines({"", programLine,
                              "For The Quiet Harbour on Tuesday November 2, 1993 at 09:05"}),
            newText());
}

// An empty board name leaves both its surrounding blanks, and a limit of 0 days still gets its
// line.
TEST_F(ListBanner, BannerAtMidnightWithoutBoardName) {
  writeBanner(completeList_, newList(false), "", startedAt(0, 0), 0);
  EXPECT_EQ(board::crlfLines({"", programLine, "For  on Tuesday November 2, 1993 at 00:00",
                              "* Indicates Files Less Than 0 Days Old."}),
            completeText());
}

// The file count is text and appears exactly as passed, even when empty; the byte total is a
// number that the trailer groups by thousands itself.
TEST_F(ListBanner, TrailerTotals) {
  struct Case {
    std::string filesText;
    int64_t totalBytes;
    std::string line;
  };
  const Case cases[] = {
      {"", 0, "Total Files =  For A Total Of 0 Bytes"},
      {"3", 1024, "Total Files = 3 For A Total Of 1,024 Bytes"},
      {"1,000", 1'332'224, "Total Files = 1,000 For A Total Of 1,332,224 Bytes"},
      // Totals past 2 GiB are shown whole.
      {"9", 2'560'000'000LL, "Total Files = 9 For A Total Of 2,560,000,000 Bytes"},
      {"9", 5'000'000'000LL, "Total Files = 9 For A Total Of 5,000,000,000 Bytes"},
  };
  for (const Case& c : cases) {
    // A fresh directory per case keeps each FILES.lst apart from the fixture's own, which is still
    // open.
    TempDir dir;
    ScopedWorkingDir cwd(dir.path());
    TextWriter complete;
    complete.create("FILES.lst");
    writeTrailer(complete, c.filesText, c.totalBytes);
    complete.close();
    EXPECT_EQ(board::crlfLines({"", "", stars, "", c.line, "", stars}),
              board::readText(dir.file("FILES.lst")))
        << c.line;
  }
}

TEST_F(ListBanner, FooterIntoBothListsTotalsOnlyInTheComplete) {
  writeTrailer(completeList_, "2", 2048);
  TextReader footer;
  // The literal is split after `\x1A` because the "a" of "after" is a hex digit and would
  // otherwise join the escape. Here Ctrl-Z starts a line, and no empty line results from it.
  openText(footer, "Footer.txt",
           "Thanks for calling\r\n" + std::string(300, 'f') + "\r\n\x1A" "after the end\r\n");
  copyIntoLists(footer, completeList_, newList(true));
  EXPECT_EQ(board::crlfLines({"", "", stars, "", "Total Files = 2 For A Total Of 2,048 Bytes", "",
                              stars, "Thanks for calling", std::string(255, 'f')}),
            completeText());
  EXPECT_EQ(board::crlfLines({"Thanks for calling", std::string(255, 'f')}), newText());
}

}  // namespace
}  // namespace qx
