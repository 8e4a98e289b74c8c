// The command-line switches, the six ways a configuration line gives its value, the 22 lines read
// into the options, the files created while reading, and the errors that end a run.
#include "run/option_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "board/board_writer.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/run_lock.h"
#include "platform/screen.h"
#include "run/run_options.h"
#include "run/status_panel.h"
#include "support/config_file.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

using testing::ConfigFile;
using testing::ScopedWorkingDir;
using testing::TempDir;

TEST(ApplySwitches, ChoosesTheThreeFiles) {
  struct Case {
    std::vector<std::string> arguments;
    const char* config;
    const char* header;
    const char* footer;
  };
  // A name needs at least two characters after the letter: "/Cab" gives "ab", while "/Cx" falls
  // back to the default. In the last row "/Cd.cfg" is the fourth parameter, so "c.cfg" from the
  // third stands.
  const Case cases[] = {
      {{}, "quendrix.cfg", "header.txt", "Footer.txt"},
      {{"/Cmy.cfg", "/Hhead.asc", "/Ffoot.asc"}, "my.cfg", "head.asc", "foot.asc"},
      // The later switch replaces the earlier, and one too short to name a file puts back the
      // default.
      {{"/Cmy.cfg", "/Cx"}, "quendrix.cfg", "header.txt", "Footer.txt"},
      {{"/Cone.cfg", "/Ctwo.cfg"}, "two.cfg", "header.txt", "Footer.txt"},
      {{"/C"}, "quendrix.cfg", "header.txt", "Footer.txt"},
      {{"/Cab"}, "ab", "header.txt", "Footer.txt"},
      // The first character is never looked at; the second is taken in either case.
      {{"-Cmy.cfg"}, "my.cfg", "header.txt", "Footer.txt"},
      {{"xCmy.cfg"}, "my.cfg", "header.txt", "Footer.txt"},
      {{"/cmy.cfg", "/hhead.asc", "/ffoot.asc"}, "my.cfg", "head.asc", "foot.asc"},
      // Other letters, empty parameters and blanks are passed over.
      {{"/Xmy.cfg", "/Amy.cfg"}, "quendrix.cfg", "header.txt", "Footer.txt"},
      {{"", "/Cmy.cfg"}, "my.cfg", "header.txt", "Footer.txt"},
      {{"   ", "/"}, "quendrix.cfg", "header.txt", "Footer.txt"},
      // Only the first three parameters count.
      {{"/Ha.txt", "/Fb.txt", "/Cc.cfg", "/Cd.cfg"}, "c.cfg", "a.txt", "b.txt"},
  };
  for (const Case& c : cases) {
    // Fresh options for each row, so a switch from an earlier row cannot pass for a default.
    RunOptions options;
    applySwitches(c.arguments, options);
    std::string shown;
    for (const std::string& a : c.arguments) shown += "'" + a + "' ";
    EXPECT_EQ(c.config, options.configFileName) << shown;
    EXPECT_EQ(c.header, options.headerFileName) << shown;
    EXPECT_EQ(c.footer, options.footerFileName) << shown;
  }
}

TEST(ApplySwitches, WebOutputIsLookedForOnTheWholeLine) {
  struct Case {
    std::vector<std::string> arguments;
    bool on;
    const char* directory;
  };
  // The switch alone turns the output on; the directory changes only when two or more characters
  // follow the letter. So "/Wx" is on but keeps "WEB", and "/W/one" gives "/one", its slash being
  // part of the name. The last such switch wins, and the directory keeps the case it was typed in.
  const Case cases[] = {
      {{}, false, "WEB"},
      {{"/W"}, true, "WEB"},
      {{"/Wx"}, true, "WEB"},
      {{"/wD:\\PUBLIC\\FILES"}, true, "D:\\PUBLIC\\FILES"},
      {{"/Wab"}, true, "ab"},
      // Past the three switches that name files, and beside them.
      {{"/Ca.cfg", "/Hh.txt", "/Ff.txt", "/W/srv/www/files"}, true, "/srv/www/files"},
      {{"/W/one", "/Ctwo.cfg", "/W/two"}, true, "/two"},
      {{"", "   ", "/"}, false, "WEB"},
  };
  for (const Case& c : cases) {
    RunOptions options;
    applySwitches(c.arguments, options);
    std::string shown;
    for (const std::string& a : c.arguments) shown += "'" + a + "' ";
    EXPECT_EQ(c.on, options.webOutput) << shown;
    EXPECT_EQ(c.directory, options.webDirectory) << shown;
  }
  // The web switch uses up one of the three places for file switches but does not disturb the
  // others: the configuration name in second place is still taken.
  RunOptions options;
  applySwitches({"/W", "/Cmy.cfg"}, options);
  EXPECT_EQ("my.cfg", options.configFileName);
}

TEST(NumberValue, ReadsAWholeNumberFrom0To255) {
  struct Case {
    const char* line;
    std::optional<int> value;
  };
  // Leading blanks are skipped, and the number must end at a blank or at the end of the line: "1
  // 2" gives 1, but "12abc" gives nothing. After "$" the digits are hexadecimal, so "$FF" is 255
  // and "$100", being 256, is refused. The long row of nines must be refused too, not wrapped
  // round into the range.
  const Case cases[] = {
      {"0", 0},
      {"255", 255},
      {"  12   comment", 12},
      {"+12", 12},
      {"-0", 0},
      {"$FF", 255},
      {"$1f", 31},
      {"1 2", 1},
      {"300", std::nullopt},
      {"256", std::nullopt},
      {"-1", std::nullopt},
      {"abc", std::nullopt},
      {"12abc", std::nullopt},
      {"$100", std::nullopt},
      {"$1G", std::nullopt},
      {"$", std::nullopt},
      {"+", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<uint8_t> value = numberValue(c.line);
    // Comparing presence first keeps the dereferences below valid: once both sides agree, a value
    // on one side means a value on the other.
    ASSERT_EQ(c.value.has_value(), value.has_value()) << "'" << c.line << "'";
    if (value) {
      EXPECT_EQ(*c.value, *value) << "'" << c.line << "'";
    }
  }
}

TEST(SwitchTextValue, EndsAtABlankWithABlankTwoPlacesOn) {
  struct Case {
    const char* line;
    const char* value;
  };
  // In "-a -m   comment" the blank at index 2 has "m" two places on, so it stays; the blank at
  // index 5 has another at index 7, so the value ends there. "-a b  x" already ends at index 2,
  // since index 4 is blank. With just two blanks before the comment, as in "-a -m  comment", no
  // blank qualifies and the whole line is the value.
  const Case cases[] = {
      {"-ex   comment", "-ex"},
      {"-a -m   comment", "-a -m"},
      {"-a b  x", "-a"},
      {"-a -m  comment", "-a -m  comment"},
      {"-a -m", "-a -m"},
      {"-ex ", "-ex "},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, switchTextValue(c.line)) << "'" << c.line << "'";
}

TEST(LineValues, WordFlagSetFixedWidthAndLetter) {
  EXPECT_EQ("C:\\BBS\\", wordValue("C:\\BBS\\   data files"));
  EXPECT_EQ("C:\\BBS", wordValue("C:\\BBS"));
  EXPECT_EQ("", wordValue(" leading"));
  EXPECT_EQ("", wordValue(""));

  // The blank that ends the letters belongs to the set, so areas flagged blank match it.
  EXPECT_EQ("ABC ", flagSetValue("ABC   letters"));
  // Without a blank in the line none is added, so this set does not match areas flagged blank. A
  // line that begins with a blank, as below, gives a set of that blank alone.
  EXPECT_EQ("ABC", flagSetValue("ABC"));
  EXPECT_EQ(" ", flagSetValue(" "));

  // The width only cuts: nine characters become eight with one trailing blank kept, and a shorter
  // text is not padded. Taking blanks out of a list name is a separate step of readOptions.
  EXPECT_EQ("MY LIST ", fixedWidthValue("MY LIST  ", 8));
  EXPECT_EQ("ZI", fixedWidthValue("ZI", 3));
  EXPECT_EQ("arj", fixedWidthValue("arjx", 3));

  // Just the first character counts, raised to upper case; a digit passes unchanged and an empty
  // line gives a blank, so callers always have a character to compare.
  EXPECT_EQ('Y', letterValue("yes please"));
  EXPECT_EQ('N', letterValue("N"));
  EXPECT_EQ('1', letterValue("1"));
  EXPECT_EQ(' ', letterValue(""));
}

/// The options of one run, read in a directory of its own.
struct OptionsRun {
  void writeConfig(const std::string& name = "quendrix.cfg") { config.write(dir.file(name)); }

  /// Opens and reads the options as a run does; the error that ends the reading, if any.
  std::optional<OptionError> read(const std::vector<std::string>& arguments = {}) {
    // Opening comes first because readOptions reads from the configuration file opened here. An
    // error at this point returns before any output file can be made.
    std::optional<OptionError> error = openOptionFiles(arguments, options, files);
    if (error) return error;
    // The lists are opened in this struct's own members, so a test can still check or close them
    // after the reading has returned.
    const OptionOutputs made{locks, outputs};
    return readOptions(files.config, options, &made);
  }

  /// Reads, which must stop the run on `message`: shown by the run's panel at (5, 12), followed
  /// by a line end, and on standard error for a run without a terminal.
  void expectStop(std::string_view message, const std::vector<std::string>& arguments = {}) {
    // A failed assertion leaves this helper but not the test that called it, so the caller's check
    // of the files made still runs.
    std::optional<OptionError> error = read(arguments);
    ASSERT_TRUE(error) << message;
    EXPECT_EQ(message, error->message);
    ::testing::internal::CaptureStderr();
    StatusPanel(console, DateTime{}).showConfigError(error->message, error->naming);
    std::string errorOutput = ::testing::internal::GetCapturedStderr();
    Screen& screen = console.screen();
    // The longest message expected here has 72 characters and fills columns 5 to 76, so the cell
    // checked after it, column 77, is still on the same row.
    int length = static_cast<int>(message.size());
    EXPECT_EQ(message, testing::textAt(screen, 5, 12, length));
    EXPECT_EQ(' ', screen.charAt(5 + length, 12));
    EXPECT_EQ(1, screen.cursorColumn());
    EXPECT_EQ(13, screen.cursorRow());
    EXPECT_NE(std::string::npos, errorOutput.find(message)) << errorOutput;
  }

  /// The files in the directory besides the configuration, each with its size.
  std::map<std::string, uintmax_t> filesMade() const {
    std::map<std::string, uintmax_t> made;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      std::string name = entry.path().filename().string();
      // Leaves out this exact name only. A header, footer, alias file or differently named
      // configuration that a test writes would be counted as made.
      if (name != "quendrix.cfg") made[name] = std::filesystem::file_size(entry.path());
    }
    return made;
  }

  TempDir dir;
  // Declared after the directory it enters: members are built in this order and destroyed in
  // reverse, so the open files and locks below go first, then this, then the directory itself.
  ScopedWorkingDir workingDir{dir.path()};
  Console console;
  RunLock locks;
  RunOptions options;
  OptionFiles files;
  ListOutputs outputs;
  ConfigFile config;
};

using Files = std::map<std::string, uintmax_t>;

TEST(ReadOptions, TakesEveryLineInItsOwnWay) {
  OptionsRun r;
  ConfigFile& config = r.config;
  // "$1F" is hexadecimal for 31, and the words after the value on this and other lines are remarks
  // that the reading must drop.
  config.line(1) = "C:\\BBS\\   data files";
  config.line(2) = "  $1F maximum level";
  config.line(3) = "abc   letters";
  config.line(4) = "y";
  config.line(5) = "Yes";
  config.line(6) = "n";
  config.line(7) = "y";
  config.line(8) = "N";
  config.line(9) = "s";
  config.line(10) = "f";
  config.line(11) = "y";
  config.line(12) = "+14";
  // Cut to eight characters first, then stripped of blanks: "MY LIST  " becomes "MY LIST " and
  // then "MYLIST".
  config.line(13) = "MY LIST  ";
  config.line(14) = "NEW LIST";
  config.line(15) = "arj";
  config.line(16) = "-ex   comment";
  config.line(17) = "y";
  config.line(18) = "lists   the list area";
  config.line(19) = "y";
  config.line(20) = "comment.txt and more";
  config.line(21) = "=-=   under each heading";
  config.line(22) = "y";
  r.writeConfig();
  ASSERT_FALSE(r.read());

  const RunOptions& o = r.options;
  EXPECT_EQ("C:\\BBS\\", o.systemPath);
  EXPECT_EQ(31, o.maxDsl);
  EXPECT_EQ("ABC ", o.arFlags);
  EXPECT_EQ('Y', o.listPassworded);
  EXPECT_EQ('Y', o.listNonValidated);
  EXPECT_EQ('N', o.listOffline);
  EXPECT_EQ('Y', o.confirmSizes);
  EXPECT_EQ('N', o.updateDir);
  EXPECT_EQ('S', o.detailColumns);
  EXPECT_EQ('F', o.requestFormat);
  EXPECT_EQ('Y', o.makeNewList);
  EXPECT_EQ(14, o.newDays);
  EXPECT_EQ("MYLIST", o.listName);
  EXPECT_EQ("NEWLIST", o.newListName);
  EXPECT_EQ("ARJ", o.compression);
  EXPECT_EQ("-ex", o.archiverSwitches);
  EXPECT_EQ('Y', o.refreshListEntry);
  EXPECT_EQ("LISTS", o.listAreaName);
  EXPECT_EQ('Y', o.addComment);
  EXPECT_EQ("COMMENT.TXT", o.commentFile);
  EXPECT_EQ("=-=", o.underline);
  EXPECT_EQ('Y', o.useFilesBbs);

  // All three lists exist as soon as the options are read, with nothing written to them yet. The
  // names are in upper case but the extension is not, which matters where file names are
  // case-sensitive.
  EXPECT_EQ((Files{{"okfile.lst", 0}, {"MYLIST.lst", 0}, {"NEWLIST.lst", 0}}), r.filesMade());
  EXPECT_TRUE(r.outputs.requestList.isOpen());
  EXPECT_TRUE(r.outputs.completeList.isOpen());
  EXPECT_TRUE(r.outputs.newList.isOpen());
  // The configuration stays open for the run sequence to close.
  EXPECT_TRUE(r.files.config.isOpen());
}

TEST(ReadOptions, ValuesOfSingleLines) {
  struct Case {
    std::vector<std::pair<int, std::string>> lines;
    std::function<std::string(const RunOptions&)> field;
    std::string value;
  };
  auto systemPath = [](const RunOptions& o) { return o.systemPath; };
  auto listName = [](const RunOptions& o) { return o.listName; };
  auto compression = [](const RunOptions& o) { return o.compression; };
  auto switches = [](const RunOptions& o) { return o.archiverSwitches; };
  auto commentFile = [](const RunOptions& o) { return o.commentFile; };
  auto underline = [](const RunOptions& o) { return o.underline; };
  // Letters are turned into one-character strings so that one function type and one comparison
  // serve every field in the table.
  auto useFilesBbs = [](const RunOptions& o) { return std::string(1, o.useFilesBbs); };
  auto listPassworded = [](const RunOptions& o) { return std::string(1, o.listPassworded); };
  const Case cases[] = {
      {{{1, "C:\\BBS"}}, systemPath, "C:\\BBS\\"},
      {{{1, "C:\\BBS\\"}}, systemPath, "C:\\BBS\\"},
      // An empty line names the root of the current drive.
      {{{1, ""}}, systemPath, "\\"},
      {{{13, "LONGERNAME"}}, listName, "LONGERNA"},
      {{{13, "A B C D E"}}, listName, "ABCD"},
      {{{15, "zip"}}, compression, "ZIP"},
      {{{15, "ZI"}}, compression, "ZI"},
      {{{15, "arjx"}}, compression, "ARJ"},
      // ARJ needs a command; PKZIP works without switches.
      {{{15, "ARJ"}, {16, ""}}, switches, "a"},
      {{{15, "ZIP"}, {16, ""}}, switches, ""},
      {{{15, "ARJ"}, {16, "-jm"}}, switches, "-jm"},
      {{{20, "averylongname.txt"}}, commentFile, "AVERYLONGNAM"},
      {{{20, ""}}, commentFile, ""},
      {{{21, ""}}, underline, "-"},
      {{{21, "  leading blanks"}}, underline, "-"},
      {{{22, "x"}}, useFilesBbs, "N"},
      {{{22, ""}}, useFilesBbs, "N"},
      {{{22, "Y"}}, useFilesBbs, "Y"},
      {{{4, ""}}, listPassworded, " "},
  };
  for (const Case& c : cases) {
    OptionsRun r;
    // Lines a case does not mention keep the values ConfigFile gives them, so the field under test
    // depends on the listed lines alone. ARJ and its switches are set together because the default
    // switch depends on the archiver.
    for (const auto& [number, text] : c.lines) r.config.line(number) = text;
    r.writeConfig();
    ASSERT_FALSE(r.read());
    EXPECT_EQ(c.value, c.field(r.options))
        << "line " << c.lines.back().first << " '" << c.lines.back().second << "'";
  }
}

TEST(OpenOptionFiles, SwitchesNameTheFilesAndAMissingFooterIsQuiet) {
  OptionsRun r;
  r.writeConfig("board.cfg");
  board::writeFile(r.dir.file("top.txt"), "Welcome\r\n");
  // No footer was written, so the default name finds nothing. That is not an error: the reading
  // succeeds and just the footer flag stays false.
  ASSERT_FALSE(r.read({"/Cboard.cfg", "/Htop.txt"}));
  EXPECT_TRUE(r.options.headerOpen);
  EXPECT_TRUE(r.files.header.isOpen());
  EXPECT_FALSE(r.options.footerOpen);
  EXPECT_FALSE(r.files.footer.isOpen());
}

TEST(OpenOptionFiles, DefaultHeaderAndFooterAreFoundIgnoringCase) {
  OptionsRun r;
  r.writeConfig();
  // Both names differ in case from the defaults, "header.txt" and "Footer.txt", so an exact lookup
  // on a case-sensitive file system would miss them.
  board::writeFile(r.dir.file("HEADER.TXT"), "top\r\n");
  board::writeFile(r.dir.file("footer.txt"), "bottom\r\n");
  ASSERT_FALSE(r.read());
  EXPECT_TRUE(r.options.headerOpen);
  EXPECT_TRUE(r.options.footerOpen);
}

TEST(OpenOptionFiles, MissingConfigurationFileStopsTheRun) {
  OptionsRun r;
  r.expectStop("QUENDRIX.CFG Not Found. Please Correct");
  EXPECT_TRUE(r.filesMade().empty());
}

TEST(OpenOptionFiles, MissingNamedConfigurationFileShowsTheSameMessage) {
  OptionsRun r;
  r.writeConfig();
  // The default file exists but is not used in place of the one named, and the message still says
  // QUENDRIX.CFG rather than other.cfg.
  r.expectStop("QUENDRIX.CFG Not Found. Please Correct", {"/Cother.cfg"});
  EXPECT_TRUE(r.filesMade().empty());
}

TEST(ReadOptions, BinkleyFormCopiesTheAliasFileAtOnce) {
  OptionsRun r;
  r.config.line(10) = "b";
  r.writeConfig();
  board::writeFile(r.dir.file("alias.txt"), "FILES C:\\FILES\\\r\nNODELIST C:\\NL\\\r\n");
  ASSERT_FALSE(r.read());
  EXPECT_EQ('B', r.options.requestFormat);
  // Closed before reading back, so that text still held in a buffer is in the file. No later step
  // of a run has taken place, so the copy was made by the reading itself.
  r.outputs.requestList.close();
  EXPECT_EQ("FILES C:\\FILES\\\r\nNODELIST C:\\NL\\\r\n",
            board::readText(r.dir.file("okfile.lst")));
}

TEST(ReadOptions, OutputFilesAreMadeEmptyAndOnlyWhenChosen) {
  OptionsRun r;
  r.config.line(10) = "N";
  r.config.line(11) = "N";
  r.writeConfig();
  board::writeFile(r.dir.file("okfile.lst"), "kept\r\n");
  board::writeFile(r.dir.file("FILES.lst"), "an old list\r\n");
  ASSERT_FALSE(r.read());
  r.outputs.completeList.close();
  // No request list is made, so the old one stands; the complete list starts anew.
  EXPECT_EQ("kept\r\n", board::readText(r.dir.file("okfile.lst")));
  // The six bytes are "kept" with its line end, untouched. The old complete list is down to 0
  // because opening it for the new run empties it.
  EXPECT_EQ((Files{{"okfile.lst", 6}, {"FILES.lst", 0}}), r.filesMade());
  EXPECT_FALSE(r.outputs.requestList.isOpen());
  EXPECT_FALSE(r.outputs.newList.isOpen());
}

TEST(ReadOptions, BadValuesStopTheRunLeavingTheFilesMadeBefore) {
  const std::string dsl = "MAX DSL Out of Range In QUENDRIX.CFG. Please Correct";
  const std::string days =
      "MAX Days For New Files List Out of Range In QUENDRIX.CFG. Please Correct";
  const std::string name = "Improper Output File Name In QUENDRIX.CFG. Please Correct";
  const std::string newName = "Improper Output 'New File' Name In QUENDRIX.CFG. Please Correct";
  const Files request = {{"okfile.lst", 0}};
  const Files requestAndList = {{"okfile.lst", 0}, {"FILES.lst", 0}};
  struct Case {
    std::vector<std::pair<int, std::string>> lines;
    std::string message;
    Files filesLeft;
  };
  const Case cases[] = {
      {{{2, "300"}}, dsl, {}},
      {{{2, "-1"}}, dsl, {}},
      {{{2, "abc"}}, dsl, {}},
      {{{2, ""}}, dsl, {}},
      {{{12, "256"}}, days, request},
      {{{13, " FILES"}}, name, request},
      // An empty name would make a file called ".lst".
      {{{13, ""}}, name, request},
      {{{14, " NEW"}}, newName, requestAndList},
      {{{14, ""}}, newName, requestAndList},
      // The name is checked even when no new-files list is made.
      {{{11, "N"}, {14, " NEW"}}, newName, requestAndList},
      // Both lists on one file would write over each other.
      {{{14, "files"}}, newName, requestAndList},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("line " + std::to_string(c.lines.back().first) + " '" + c.lines.back().second +
                 "'");
    OptionsRun r;
    r.config.line(10) = "C";
    for (const auto& [number, text] : c.lines) r.config.line(number) = text;
    r.writeConfig();
    r.expectStop(c.message);
    EXPECT_EQ(c.filesLeft, r.filesMade());
  }
}

TEST(ReadOptions, ShortFileReadsItsMissingLinesAsEmpty) {
  OptionsRun r;
  r.config.line(10) = "F";
  std::string text;
  for (int number = 1; number <= 11; ++number) text += r.config.line(number) + "\r\n";
  board::writeFile(r.dir.file("quendrix.cfg"), text);
  // The missing newDays line is the error of its own line.
  r.expectStop("MAX Days For New Files List Out of Range In QUENDRIX.CFG. Please Correct");
  EXPECT_EQ((Files{{"okfile.lst", 0}}), r.filesMade());
}

}  // namespace
}  // namespace qx
