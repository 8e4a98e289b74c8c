// Whole runs with /W: the pages as a browser builds them from a board whose every text is
// hostile, the feed as XML and as a feed reader takes it, the pages under an HTML checker, two
// nights on an unchanged board, and runs that fail or are stopped while the web files are
// written, which must leave the previous night's files as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

#include "board/board_writer.h"
#include "host/day_number.h"
#include "host/dir_entry.h"
#include "support/board_fixture.h"
#include "support/needed_tool.h"
#include "web/atom_feed.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;
using board::readText;
using board::writeFile;

/// The texts that try to open markup in a page or in the feed.
const std::vector<std::string> kHostileTexts = {
    "<script>alert(1)</script>", "\"><img src=x onerror=alert(1)>", "]]>", "<!--", "&#0;",
};

/// How Chromium writes a text node of `text` back out: only '&', '<' and '>' escaped.
std::string asDomText(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// The search resumes one character after each match, so overlapping matches count too. The callers
// look for tag openings such as "<tr", where that makes no difference.
size_t occurrences(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

/// A run of headless Chromium with a profile of its own, as root without its sandbox.
std::string chromiumCommand(const fs::path& profile) {
  std::string command = "chromium --headless --disable-gpu --disable-quic --no-first-run "
                        "--disable-background-networking --disable-component-update "
                        "--disable-sync --user-data-dir=" + shellQuote(profile.string());
  // Chromium refuses to start as root with its sandbox on, and the page dump would then be empty.
  if (geteuid() == 0) command += " --no-sandbox";
  return command;
}

// Helpers shared by the tests of runs with /W. Pages are looked at in two ways: dumpDom() gives
// what a browser made of a page, webFiles() the raw bytes on disk. WebPublication builds on both
// this class and the snapshot webFiles() takes.
class WebPages : public BoardFixture {
 public:
  /// The web directory, or a file in it, without making either.
  std::string web(const std::string& name = "") const {
    // With the default empty name the path ends in a separator, which still names the directory
    // itself.
    return (fs::path(work("")) / "WEB" / name).string();
  }

  std::string dumpDom(const std::string& page) {
    // Chromium locks the profile it runs on and keeps state in it, so each dump within a test gets
    // a new directory: chromium-1, chromium-2 and so on. It lies under the root and not in WEB,
    // where webFiles() would trip over it.
    fs::path profile = root_.path() / ("chromium-" + std::to_string(++browserRuns_));
    return shellOutput(chromiumCommand(profile) + " --dump-dom " +
                       shellQuote("file://" + web(page)) + " 2>/dev/null");
  }

  /// The web directory's files and their contents.
  std::map<std::string, std::string> webFiles() const {
    // The map sorts by name, so two snapshots compare equal whatever order the directory is read
    // in. A temporary file left behind appears as an extra key. The iterator throws when the
    // directory is missing, so a run with /W has to come first.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(web()))
      files[entry.path().filename().string()] = readText(entry.path().string());
    return files;
  }

  /// A board of one area whose title, names and descriptions are the hostile texts, and whose
  /// last four descriptions hold every byte from 00h to FFh.
  void layOutHostileBoard() {
    // The "<b>" is what the browser test counts: unescaped, it would come back as an element in
    // the dump.
    system.boardName = "<b>Board</b> & \"Co\"";
    writeStatus();
    writeAreaTable({
        {"<script>alert(1)</script>", "EVIL", "C:\\FILES\\EVIL\\", "", 10, 'A'},
        {"\"><img src=x onerror=alert(1)>", "EVIL2", "C:\\FILES\\EVIL2\\", "", 10, 'A'},
        {"File Lists", "LISTS", "C:\\FILES\\LISTS\\", "", 0, 'A'},
    });
    writeDir("Files/Lists/LISTS.DIR", {});
    // The header has to be the first record, but the number of entries is not known yet. This one
    // holds the place and is replaced once all entries are added.
    std::vector<DirEntry> entries{board::makeHeader(0)};
    // makeEntry() turns names into upper case, which would spoil a text such as "<script>". It
    // therefore gets a plain name, and the raw bytes are assigned over its fields afterwards. The
    // cuts at 12 characters for the name and 36 for the uploader are the widths of those fields.
    auto add = [&](const std::string& name, const std::string& description) {
      DirEntry entry = board::makeEntry(entryDated("x.zip", 10, 1, "", 0));
      entry.fileName.assign(name);
      entry.description.assign(description);
      entry.uploader.assign(description.substr(0, 36));
      entries.push_back(entry);
    };
    for (const std::string& text : kHostileTexts) add(text.substr(0, 12), text);
    // A description holds at most 78 characters, so the 256 byte values are spread over four
    // entries of 64. Chunk 1, for example, holds 40h to 7Fh, which includes the capital letters
    // looked for in the browser test.
    for (int chunk = 0; chunk < 4; ++chunk) {
      std::string bytes;
      for (int b = chunk * 64; b < chunk * 64 + 64; ++b) bytes += static_cast<char>(b);
      add(bytes.substr(0, 12), bytes);
    }
    // The header is not counted itself: five hostile texts and four byte chunks make ten records
    // and a count of 9.
    entries[0] = board::makeHeader(static_cast<uint16_t>(entries.size() - 1));
    writeFile(bbs("Files/Evil/EVIL.DIR"), board::dirFileBytes(entries, false));
    writeFile(bbs("Files/Evil2/EVIL2.DIR"), board::dirFileBytes(std::vector<DirEntry>{entries[0], entries[1]}, false));
  }

  /// Runs with `settings` ("QX_FAIL_CLOSE=...") preloading the write-fault shim.
  WholeRun runWithShim(const std::vector<std::string>& settings) {
    std::string wrapper;
    for (const std::string& setting : settings) wrapper += shellQuote(setting) + " ";
    // The word "shim" becomes $0 of the inner shell, so "$@" starts with the command that follows
    // the wrapper. The library is appended to LD_PRELOAD inside that shell, which keeps whatever
    // is preloaded there already.
    wrapper += "sh -c " +
               shellQuote("LD_PRELOAD=\"$LD_PRELOAD:" + std::string(QUENDRIX_WRITE_FAULT_SHIM) +
                          "\" exec \"$@\"") +
               " shim";
    return runScript(programCommand(wrapper) + " /W </dev/null >\"$OUT\" 2>\"$ERR\"");
  }

 private:
  int browserRuns_ = 0;
};

// The dump is the parsed page written out again. A hostile text that opened markup shows up as a
// real tag, while one that stayed text has its "<" written as "&lt;". Counting raw tags therefore
// tells the two apart.
TEST_F(WebPages, HostileTextsStayTextInTheBrowser) {
  QX_NEEDS_PROGRAM("chromium");
  layOutHostileBoard();
  WholeRun result = run({"/W"});
  ASSERT_EQ(0, result.exitCode) << result.standardError;

  // Five hostile texts and four byte chunks: 9 entries in the first area.
  const size_t entries = kHostileTexts.size() + 4;
  struct Page {
    const char* name;
    size_t rows;  ///< with the header rows (and the totals row of the index)
  };
  // The index has 3 areas, a header and a totals row, 5 in all. The first area's page has a header
  // and 9 entries, 10 in all. The page of new files has 1 + 9 rows for the first area and 1 + 1
  // for the second, whose file holds a single entry: 12 in all.
  for (const Page& page : {Page{"index.html", 2 + 3}, Page{"area-0001.html", 1 + entries},
                           Page{"new.html", 1 + entries + 1 + 1}}) {
    SCOPED_TRACE(page.name);
    std::string dom = dumpDom(page.name);
    // An empty or broken-off dump would satisfy the zero counts below, so the page must be
    // complete before they mean anything.
    ASSERT_NE(std::string::npos, dom.find("</html>")) << dom.substr(0, 500);
    EXPECT_EQ(page.rows, occurrences(dom, "<tr"));
    EXPECT_EQ(0u, occurrences(dom, "<script"));
    EXPECT_EQ(0u, occurrences(dom, "<img"));
    // The quote matters: a real attribute is written out as onerror="...", whereas the hostile
    // text reads onerror=alert(1) and may stand in the page as text.
    EXPECT_EQ(0u, occurrences(dom, "onerror=\""));
    EXPECT_EQ(0u, occurrences(dom, "<!--"));
    EXPECT_EQ(0u, occurrences(dom, "<b>"));
    EXPECT_NE(std::string::npos, dom.find(asDomText(kHostileTexts[0])));
    EXPECT_NE(std::string::npos, dom.find(asDomText(kHostileTexts[1])));
    // The index shows area titles but no entries, and only the first two hostile texts are titles.
    // The rest can be looked for on the other pages alone.
    if (std::string(page.name) != "index.html") {
      for (const std::string& text : kHostileTexts)
        EXPECT_NE(std::string::npos, dom.find(asDomText(text))) << text;
      // The bytes of the control range and the upper half as the panel draws them.
      for (const char* glyphs : {"☺☻♥♦♣♠•◘○◙♂♀♪♫☼►", "ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_",
                                 "ÇüéâäàåçêëèïîìÄÅ", "╔╩╦╠═╬╧", "αßΓπΣσµτΦΘΩδ∞φε∩"})
        EXPECT_NE(std::string::npos, dom.find(glyphs)) << glyphs;
    }
  }
}

TEST_F(WebPages, TheFeedIsWellFormedAndAReaderTakesIt) {
  QX_NEEDS_PROGRAM("xmllint");
  QX_NEEDS_TOOL(fs::exists("/usr/lib/python3/dist-packages/feedparser"), "python3-feedparser");
  layOutStandardBoard();
  ASSERT_EQ(0, run({"/W"}).exitCode);
  EXPECT_EQ("", shellOutput("xmllint --noout " + shellQuote(web("new.atom"))));

  // The first line printed describes the feed, and "False" there means feedparser found nothing
  // malformed. Each entry follows on a line of its own with its fields parted by '|'.
  std::string script =
      "import feedparser, sys\n"
      "d = feedparser.parse(sys.argv[1])\n"
      "print(d.bozo, d.version, d.feed.updated, len(d.entries))\n"
      "for e in d.entries:\n"
      "    print(e.title, e.id, e.updated, e.tags[0].term, e.author, e.summary, sep='|')\n";
  writeFile(work("read_feed.py"), script);
  std::vector<std::string> lines = linesOf(shellOutput(
      "/usr/bin/python3 " + shellQuote(work("read_feed.py")) + " " + shellQuote(web("new.atom"))));
  ASSERT_EQ(6u, lines.size()) << shellOutput("cat " + shellQuote(web("new.atom")));
  // The feed's date is that of its newest entry and not the moment of the run: FUTURE.ZIP is dated
  // three days after the run's 5 March.
  EXPECT_EQ("False atom10 2026-03-08T00:00:00Z 5", lines[0]);
  struct Expected {
    const char* name;
    int daysAgo;
    uint64_t area;
    const char* category;
    const char* description;
  };
  // Newest first across the areas, not area by area: the area numbers run 2, 1, 3, 2, 1 while the
  // days go back steadily.
  const Expected expected[] = {
      {"FUTURE.ZIP", -3, 2, "Games", "Dated after today by a wrong clock on another node"},
      {"CLUBCALC.ZIP", 2, 1, "General Utilities",
       "Spreadsheet templates for club accounts, members, dues and yearly report forms"},
      {"TERM.ZIP", 4, 3, "Communications",
       "Terminal program with ZMODEM, scripts and a dialing directory"},
      {"CHESS.ZIP", 5, 2, "Games", "Chess with a strong opening book, sixteen levels and a tutor"},
      {"HELLO.C", 6, 1, "General Utilities", "Hello world in C, the shortest name of the area"},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Expected& e = expected[i];
    auto day = static_cast<uint16_t>(kRunDay - e.daysAgo);
    std::string date = isoDateText(day) + "T00:00:00Z";
    // The expected id comes from feedEntryId() itself, so this checks that the feed carries the id
    // for the right board, area, name and day, not what an id looks like.
    EXPECT_EQ(std::string(e.name) + "|" + feedEntryId(system.boardName, e.area, e.name, day) +
                  "|" + date + "|" + e.category + "|Sysop|" + e.description,
              lines[i + 1]);
  }
}

TEST_F(WebPages, PagesPassTheHtmlChecker) {
  QX_NEEDS_PROGRAM("tidy");
  layOutStandardBoard();
  // In the board's character set C9 CD CD BB draws "╔══╗". The page must show that in Unicode,
  // without the colour sequences and with plain line feeds.
  writeFile(work("header.txt"), "\x1b[1;36m\xC9\xCD\xCD\xBB Harbour \x1b[0m\r\n\xC8\xCD\xCD\xBC\r\n");
  writeFile(work("Footer.txt"), "Call again!\r\n");
  ASSERT_EQ(0, run({"/W"}).exitCode);
  for (const char* page : {"index.html", "area-0001.html", "area-0002.html", "area-0003.html",
                           "area-0007.html", "new.html"})
    EXPECT_EQ("", shellOutput("tidy -q -e " + shellQuote(web(page)))) << page;
  std::string index = readText(web("index.html"));
  EXPECT_NE(std::string::npos, index.find("<pre>╔══╗ Harbour \n╚══╝\n</pre>"));
  EXPECT_NE(std::string::npos, index.find("<pre>Call again!\n</pre>"));
}

TEST_F(WebPages, AnUnchangedBoardGivesTheSameFeedAndPagesButForTheMoment) {
  layOutStandardBoard();
  ASSERT_EQ(0, run({"/W"}).exitCode);
  std::map<std::string, std::string> first = webFiles();
  WholeRunSetup later = runSetup({"/W"});
  later.fakeTime = "2026-03-05 23:41:00";
  ASSERT_EQ(0, runProgramIn(work(""), later).exitCode);
  std::map<std::string, std::string> second = webFiles();

  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(first["new.atom"], second["new.atom"]);
  // Matches the moment of the run both in the attribute and in the visible text, so that removing
  // it leaves only what depends on the board.
  const std::regex moment("<time datetime=\"2026-03-05T[0-9:]+\">2026-03-05 [0-9:]+</time>");
  for (const auto& [name, text] : first) {
    SCOPED_TRACE(name);
    if (name == "new.atom") continue;
    // The raw pages must differ, or the comparison below would pass without the second run having
    // written anything.
    EXPECT_NE(text, second[name]);
    EXPECT_EQ(std::regex_replace(text, moment, ""), std::regex_replace(second[name], moment, ""));
  }
  EXPECT_NE(std::string::npos, second["index.html"].find("2026-03-05 23:41"));
}

TEST_F(WebPages, PagesFollowTheListedAreasAndTouchNothingElse) {
  layOutStandardBoard();
  fs::create_directories(web());
  // Only area-0005.html has the form of a page name the program uses, and its area is not listed,
  // so it must go. The other two must stay.
  for (const char* name : {"area-0005.html", "area-5.html", "robots.txt"}) writeFile(web(name), "x");
  writeFile(work("elsewhere.html"), "the operator's");
  // The page must replace the link itself. Writing through it would overwrite the operator's file.
  fs::create_symlink(work("elsewhere.html"), web("index.html"));
  ASSERT_EQ(0, run({"/W"}).exitCode);

  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(web())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{"area-0001.html", "area-0002.html", "area-0003.html",
                                      "area-0007.html", "area-5.html", "index.html", "new.atom",
                                      "new.html", "robots.txt"}),
            names);
  EXPECT_FALSE(fs::is_symlink(web("index.html")));
  EXPECT_EQ("the operator's", readText(work("elsewhere.html")));

  // Offline entries are "offline", and an area page holds what the lists hold, in their order.
  config.line(6) = "Y";
  ASSERT_EQ(0, run({"/W"}).exitCode);
  std::string util = readText(web("area-0001.html"));
  size_t clubcalc = util.find("CLUBCALC.ZIP");
  size_t qedit = util.find("QEDIT.ZIP");
  // A missing QEDIT.ZIP has to stop the test here, since npos is greater than any position and
  // would pass the order check. A missing CLUBCALC.ZIP fails that check by itself.
  ASSERT_NE(std::string::npos, qedit);
  EXPECT_LT(clubcalc, qedit);
  EXPECT_NE(std::string::npos, util.find("offline", qedit));
  // 2240 blocks of 128 bytes are 286,720 bytes.
  EXPECT_NE(std::string::npos, util.find("286,720"));  // 2,240 blocks as stored
  EXPECT_EQ(std::string::npos, util.find("NEWTOOL.ZIP"));  // not validated

  // An area no longer listed loses its page.
  config.line(2) = "15";
  ASSERT_EQ(0, run({"/W"}).exitCode);
  EXPECT_FALSE(fs::exists(web("area-0003.html")));
  EXPECT_TRUE(fs::exists(web("area-0001.html")));
}

TEST_F(WebPages, WithoutTheSwitchNoWebFileIsMade) {
  layOutStandardBoard();
  ASSERT_EQ(0, run().exitCode);
  EXPECT_FALSE(fs::exists(web()));
}

TEST_F(WebPages, ADirectoryThatCannotBeMadeEndsTheRunBeforeTheAreas) {
  layOutStandardBoard();
  // The parent "nothere" does not exist either, and the run must report that instead of making
  // both levels.
  WholeRun result = run({"/Wnothere/web"});
  EXPECT_EQ(3, result.exitCode);
  EXPECT_EQ("I/O Error 3 (Path not found) creating nothere/web\n", result.standardError);
  EXPECT_EQ(std::string::npos, readText(work("FILES.lst")).find("CLUBCALC"));

  // The failed run above used another directory, so the name WEB is still free for a plain file
  // that gets in the way.
  writeFile(work("WEB"), "a file");
  result = run({"/W"});
  EXPECT_EQ(5, result.exitCode);
  EXPECT_NE(std::string::npos, result.standardError.find("creating WEB")) << result.standardError;
}

class WebPublication : public WebPages {
 public:
  WebPublication() {
    layOutStandardBoard();
    // Fatal assertions return from the function and cannot be used in a constructor, hence EXPECT.
    EXPECT_EQ(0, run({"/W"}).exitCode);
    lastNight_ = webFiles();
    // Tonight the board has changed, so every page would change.
    system.boardName = "Harbour Lights BBS, renamed";
    writeStatus();
  }

  void expectLastNightsFiles() {
    // Comparing the whole maps also catches a missing page or a leftover temporary file.
    EXPECT_EQ(lastNight_, webFiles());
  }

 private:
  std::map<std::string, std::string> lastNight_;
};

TEST_F(WebPublication, AStopDuringTheWebOutputLeavesLastNightsFiles) {
  WholeRun result = runWithShim({"QX_SIGNAL_AT=close:*/.area-0002.html.tmp"});
  // 128 + 15, the status of a run ended by SIGTERM.
  EXPECT_EQ(143, result.exitCode) << result.standardError;
  expectLastNightsFiles();
}

TEST_F(WebPublication, AFullDiskLeavesLastNightsFiles) {
  // An area page, both overview pages and the feed each fail once. No file may be put in place
  // until all of them have been closed without error, or some pages would already carry the new
  // name.
  for (const char* file : {".area-0003.html.tmp", ".new.html.tmp", ".index.html.tmp", ".new.atom.tmp"}) {
    SCOPED_TRACE(file);
    WholeRun result = runWithShim({std::string("QX_FAIL_CLOSE=*/") + file});
    EXPECT_EQ(101, result.exitCode) << result.standardError;
    expectLastNightsFiles();
  }
  // Shows that the new name does reach the pages once nothing fails, so the unchanged files above
  // were due to the faults, and that the failed runs left nothing in the way.
  ASSERT_EQ(0, run({"/W"}).exitCode);
  EXPECT_NE(std::string::npos, readText(web("index.html")).find("renamed"));
}

}  // namespace
}  // namespace qx::testing
