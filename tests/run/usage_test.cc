// The words that ask for the usage or the version instead of a run.
#include "run/usage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace qx {
namespace {

TEST(Usage, OnlyTheFourWordsAloneAreAnswered) {
  struct Case {
    std::vector<std::string> arguments;
    const char* answer;  // "usage", "version" or "run"
  };
  const Case cases[] = {
      {{"--help"}, "usage"},   {{"/?"}, "usage"},          {{"-?"}, "usage"},
      {{"--version"}, "version"}, {{}, "run"},              {{"--HELP"}, "run"},
      {{"/h"}, "run"},         {{"--help", "/Cmy.cfg"}, "run"}, {{"/Cmy.cfg", "--version"}, "run"},
      {{"/?", "/?"}, "run"},   {{"-help"}, "run"},         {{""}, "run"},
  };
  for (const Case& c : cases) {
    std::optional<std::string> text = usageOrVersionFor(c.arguments);
    std::string what = !text ? "run" : text->rfind("Usage: ", 0) == 0 ? "usage" : "version";
    EXPECT_EQ(what, c.answer) << ::testing::PrintToString(c.arguments);
  }
  EXPECT_EQ(usageOrVersionFor({"--version"}), "QUENDRIX Ver. 2.50\n");
}

TEST(Usage, FitsAnEightyColumnScreenAndSaysWhereToReadOn) {
  std::string usage = *usageOrVersionFor({"--help"});
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
  for (const char* needed : {"/Cconfig-file", "QUENDRIX_DRIVES", "okfile.lst", "Exit codes", "101",
                             "man quendrix"})
    EXPECT_NE(usage.find(needed), std::string::npos) << needed;
  EXPECT_EQ(usage.back(), '\n');
}

}  // namespace
}  // namespace qx
