// The words that ask for the usage, the version or the check instead of a run, and the long
// options that are refused.
#include "run/usage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace qx {
namespace {

using Kind = CommandRequest::Kind;

// Feeds argument lists to readCommandRequest and compares the kind, switches and text that come
// back. The first test walks a table in which a help or version word counts only as the sole
// argument, while --check is recognised among other switches. The others pin the refusal of
// unknown long options, which holds even next to --check, and the layout and key words of the
// usage text.
TEST(Usage, WhatEachCommandLineAsksFor) {
  struct Case {
    std::vector<std::string> arguments;
    Kind kind;
    // The arguments expected back in their given order. Only --check drops out, so "--check
    // --help" leaves "--help" as a plain switch.
    std::vector<std::string> switches;
  };
  const Case cases[] = {
      {{"--help"}, Kind::kUsage, {"--help"}},
      {{"/?"}, Kind::kUsage, {"/?"}},
      {{"-?"}, Kind::kUsage, {"-?"}},
      {{"--version"}, Kind::kVersion, {"--version"}},
      {{}, Kind::kRun, {}},
      {{"/h"}, Kind::kRun, {"/h"}},
      {{"--help", "/Cmy.cfg"}, Kind::kRun, {"--help", "/Cmy.cfg"}},
      {{"/Cmy.cfg", "--version"}, Kind::kRun, {"/Cmy.cfg", "--version"}},
      {{"/?", "/?"}, Kind::kRun, {"/?", "/?"}},
      {{"-help"}, Kind::kRun, {"-help"}},
      {{"-n"}, Kind::kRun, {"-n"}},
      {{""}, Kind::kRun, {""}},
      // The check takes the switches around it as a run would, without taking a place of its own.
      {{"--check"}, Kind::kCheck, {}},
      {{"/Cmy.cfg", "--check", "/Htop.txt", "/Fend.txt"}, Kind::kCheck,
       {"/Cmy.cfg", "/Htop.txt", "/Fend.txt"}},
      {{"--check", "--help"}, Kind::kCheck, {"--help"}},
  };
  for (const Case& c : cases) {
    CommandRequest request = readCommandRequest(c.arguments);
    EXPECT_EQ(request.kind, c.kind) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(request.switches, c.switches) << ::testing::PrintToString(c.arguments);
  }
  EXPECT_EQ(readCommandRequest({"--version"}).text, "QUENDRIX Ver. 2.50\n");
}

TEST(Usage, UnknownLongOptionsAreRefusedWhereverTheyStand) {
  const std::string usageLine = "Usage: quendrix [/Cconfig-file] [/Hheader-file] [/Ffooter-file]\n";
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--dry-run"},
                                             {"--verbose"},
                                             {"--HELP"},
                                             {"/Cmy.cfg", "--dry-run"},
                                             {"--check", "--dry-run"},
                                             {"/a", "/b", "/c", "--dry-run"}}) {
    CommandRequest request = readCommandRequest(arguments);
    EXPECT_EQ(request.kind, Kind::kUnknownOption) << ::testing::PrintToString(arguments);
    // The message must name the refused word: the last argument if it is "--dry-run", otherwise
    // the first. A new row with its refused word elsewhere needs a different choice here.
    const std::string& word = arguments.back() == "--dry-run" ? arguments.back() : arguments[0];
    EXPECT_EQ(request.text, "quendrix: unknown option " + word + "\n" + usageLine);
  }
}

TEST(Usage, FitsAnEightyColumnScreenAndSaysWhereToReadOn) {
  std::string usage = readCommandRequest({"--help"}).text;
  std::istringstream lines(usage);
  // A limit of 79 leaves the last of the 80 columns free. getline strips the line end, so only
  // visible characters count.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
  for (const char* needed : {"/Cconfig-file", "--check", "QUENDRIX_DRIVES", "okfile.lst",
                             "Exit codes", "64", "78", "101", "130", "man quendrix"})
    EXPECT_NE(usage.find(needed), std::string::npos) << needed;
  // getline accepts a last line without a line end, so the loop above cannot notice a missing one.
  EXPECT_EQ(usage.back(), '\n');
}

}  // namespace
}  // namespace qx
