// The parts of the lists outside the areas: header and footer copies, the banner and the totals.
#include "list/list_banner.h"

#include <gtest/gtest.h>

#include <string>

#include "list/run_fixture.h"
#include "run/status_panel.h"

namespace qx {
namespace {

using testing::ScopedWorkingDir;
using testing::TempDir;

class ListBanner : public testing::RunFixture {
 protected:
  void writeHeaderFile(const std::string& text) {
    board::writeFile(dir_.file("header.txt"), text);
    ASSERT_EQ(0, run_.headerFile.open("header.txt"));
    run_.options.headerOpen = true;
  }
  void writeFooterFile(const std::string& text) {
    board::writeFile(dir_.file("Footer.txt"), text);
    ASSERT_EQ(0, run_.footerFile.open("Footer.txt"));
    run_.options.footerOpen = true;
  }

  const std::string programLine = std::string(kProgramTitle) + "  " + std::string(kCopyrightNotice);
  const std::string stars = std::string(79, '*');
};

TEST_F(ListBanner, HeaderCopiedIntoBothListsUpToCtrlZ) {
  openLists(true);
  writeHeaderFile("Welcome\r\n" + std::string(300, 'h') + "\r\n\r\nlast line\x1Aignored\r\n");
  copyHeader(run_);
  std::string expected = board::crlfLines({"Welcome", std::string(255, 'h'), "", "last line"});
  EXPECT_EQ(expected, completeText());
  EXPECT_EQ(expected, newText());
}

TEST_F(ListBanner, NoHeaderNoNewList) {
  openLists(false);
  copyHeader(run_);
  writeHeaderFile("Welcome\r\n");
  run_.options.headerOpen = true;
  copyHeader(run_);
  EXPECT_EQ("Welcome\r\n", completeText());
  EXPECT_FALSE(std::filesystem::exists(dir_.file("NEW.lst")));
}

TEST_F(ListBanner, BannerLines) {
  openLists(true);
  run_.system.boardName = "The Quiet Harbour";
  run_.options.newDays = 14;
  run_.runHour = 9;
  run_.runMinute = 5;
  writeBanner(run_);
  EXPECT_EQ(board::crlfLines({"", programLine,
                              "For The Quiet Harbour on Tuesday November 2, 1993 at 09:05",
                              "* Indicates Files Less Than 14 Days Old."}),
            completeText());
  EXPECT_EQ(board::crlfLines({"", programLine,
                              "For The Quiet Harbour on Tuesday November 2, 1993 at 09:05"}),
            newText());
}

TEST_F(ListBanner, BannerAtMidnightWithoutBoardName) {
  openLists(false);
  run_.runHour = 0;
  run_.runMinute = 0;
  run_.options.newDays = 0;
  writeBanner(run_);
  EXPECT_EQ(board::crlfLines({"", programLine, "For  on Tuesday November 2, 1993 at 00:00",
                              "* Indicates Files Less Than 0 Days Old."}),
            completeText());
}

TEST_F(ListBanner, TrailerTotals) {
  struct Case {
    std::string filesText;
    int64_t grandTotal;
    char confirmSizes;
    std::string line;
  };
  const Case cases[] = {
      {"", 0, 'N', "Total Files =  For A Total Of 0 Bytes"},
      {"3", 8, 'N', "Total Files = 3 For A Total Of 1,024 Bytes"},
      {"3", 1024, 'Y', "Total Files = 3 For A Total Of 1,024 Bytes"},
      {"1,000", 10'240 + 160 + 8, 'N', "Total Files = 1,000 For A Total Of 1,332,224 Bytes"},
      // Totals past 2 GiB are shown whole, in blocks and in bytes.
      {"9", 20'000'000, 'N', "Total Files = 9 For A Total Of 2,560,000,000 Bytes"},
      {"9", 5'000'000'000LL, 'Y', "Total Files = 9 For A Total Of 5,000,000,000 Bytes"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ScopedWorkingDir cwd(dir.path());
    RunState run(console_);
    run.completeList.create("FILES.lst");
    run.totals.filesText = c.filesText;
    run.totals.grandTotal = c.grandTotal;
    run.options.confirmSizes = c.confirmSizes;
    writeTrailer(run);
    run.completeList.close();
    EXPECT_EQ(board::crlfLines({"", "", stars, "", c.line, "", stars}),
              board::readText(dir.file("FILES.lst")))
        << c.line;
  }
}

TEST_F(ListBanner, FooterIntoBothListsTotalsOnlyInTheComplete) {
  openLists(true);
  run_.totals.filesText = "2";
  run_.totals.grandTotal = 16;
  writeFooterFile("Thanks for calling\r\n" + std::string(300, 'f') +
                  "\r\n\x1A" "after the end\r\n");
  writeTrailer(run_);
  EXPECT_EQ(board::crlfLines({"", "", stars, "", "Total Files = 2 For A Total Of 2,048 Bytes", "",
                              stars, "Thanks for calling", std::string(255, 'f')}),
            completeText());
  EXPECT_EQ(board::crlfLines({"Thanks for calling", std::string(255, 'f')}), newText());
}

}  // namespace
}  // namespace qx
