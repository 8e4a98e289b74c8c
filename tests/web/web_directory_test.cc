// Publication in the web directory: work files renamed into place only when the run is done,
// links at the final names replaced and never followed, and nothing removed but the program's
// own pages of areas no longer listed.
#include "web/web_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "board/board_writer.h"
#include "platform/dos_error.h"
#include "platform/text_writer.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
using board::readText;
using board::writeFile;

// Checks the mapping between area positions and page names, then runs WebDirectory against a real
// temporary directory. A run goes through prepare(), one work file per page, and publish(); the
// tests look at the directory before, between and after these steps. Several let the WebDirectory
// go out of scope first, so that its cleanup is part of what they check.
TEST(AreaPageName, ByPositionAndOnlyAsSpelled) {
  EXPECT_EQ("area-0001.html", areaPageName(1));
  EXPECT_EQ("area-0123.html", areaPageName(123));
  EXPECT_EQ("area-12345.html", areaPageName(12345));
  struct Case {
    const char* name;
    std::optional<uint64_t> position;
  };
  // The name must be exactly what areaPageName() gives: zeros pad to four digits and no further,
  // so 1 is accepted as 0001 but not as 1 or 00001. Position 0, capitals and anything after the
  // extension are refused as well.
  const Case cases[] = {
      {"area-0001.html", 1},   {"area-12345.html", 12345}, {"area-1.html", std::nullopt},
      {"area-00001.html", std::nullopt}, {"area-0000.html", std::nullopt},
      {"AREA-0001.HTML", std::nullopt},  {"area-00x1.html", std::nullopt},
      {"area-0001.html.bak", std::nullopt}, {"area-.html", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(c.position, areaPagePosition(c.name)) << c.name;
}

class WebDirectoryTest : public ::testing::Test {
 protected:
  // Without a name this is the web directory itself. The fixture does not create it, so a test can
  // also start with it missing.
  std::string web(const std::string& name = "") const { return (dir_.path() / "web" / name).string(); }

  // Writes a page completely and closes it, but leaves it under its work name; the final name
  // changes only in publish().
  void writePage(WebDirectory& directory, const std::string& name, const std::string& text) {
    TextWriter writer;
    directory.createWorkFile(writer, name);
    writer.write(text);
    writer.sync();
    writer.close();
  }

  testing::TempDir dir_;
};

TEST_F(WebDirectoryTest, PublishesTogetherAndRemovesOnlyItsOwnStalePages) {
  fs::create_directory(web());
  for (const char* name : {"area-0001.html", "area-0007.html", "area-7.html", "notes.txt", "index.html"})
    writeFile(web(name), "old");
  // This has the form of a work file for an area page, so prepare() clears it although this run
  // writes no page 9. The next one has the same dot and ending around a name that is not the
  // program's, and must survive.
  writeFile(web(".area-0009.html.tmp"), "left by a killed run");
  writeFile(web(".notes.txt.tmp"), "not ours");
  {
    WebDirectory directory(web());
    directory.prepare();
    EXPECT_FALSE(fs::exists(web(".area-0009.html.tmp")));
    writePage(directory, "area-0001.html", "new one");
    writePage(directory, "index.html", "new index");
    EXPECT_EQ("old", readText(web("area-0001.html")));  // nothing changes before publication
    directory.publish();
  }
  EXPECT_EQ("new one", readText(web("area-0001.html")));
  EXPECT_EQ("new index", readText(web("index.html")));
  // Page 7 was not written in this run, so it counts as no longer listed. area-7.html stays
  // because that spelling is not a page name.
  EXPECT_FALSE(fs::exists(web("area-0007.html")));
  for (const char* kept : {"area-7.html", "notes.txt", ".notes.txt.tmp"})
    EXPECT_TRUE(fs::exists(web(kept))) << kept;
  EXPECT_FALSE(fs::exists(web(".area-0001.html.tmp")));
}

TEST_F(WebDirectoryTest, AWorkNameInOtherLettersIsNoneOfTheRuns) {
  fs::create_directory(web());
  // Differs from the run's work name only in case. Neither the clearing in prepare() nor the
  // writing of the page may touch it.
  writeFile(web(".AREA-0001.HTML.TMP"), "someone else's");
  {
    WebDirectory directory(web());
    directory.prepare();
    writePage(directory, "area-0001.html", "tonight");
    directory.publish();
  }
  EXPECT_EQ("tonight", readText(web("area-0001.html")));
  EXPECT_EQ("someone else's", readText(web(".AREA-0001.HTML.TMP")));
}

TEST_F(WebDirectoryTest, ALinkAtANameIsReplacedNotFollowed) {
  fs::create_directory(web());
  writeFile((dir_.path() / "elsewhere.html").string(), "not the board's");
  fs::create_symlink(dir_.path() / "elsewhere.html", web("index.html"));
  // A link at the work name is the harder case: opening it for writing would follow it and
  // overwrite elsewhere.html before any rename.
  fs::create_symlink(dir_.path() / "elsewhere.html", web(".new.html.tmp"));
  WebDirectory directory(web());
  directory.prepare();
  writePage(directory, "index.html", "index");
  writePage(directory, "new.html", "new");
  directory.publish();
  EXPECT_FALSE(fs::is_symlink(web("index.html")));
  EXPECT_EQ("index", readText(web("index.html")));
  EXPECT_EQ("new", readText(web("new.html")));
  // Covers both links, since they point to the same file.
  EXPECT_EQ("not the board's", readText((dir_.path() / "elsewhere.html").string()));
}

TEST_F(WebDirectoryTest, AnUnpublishedRunLeavesTheOldFilesAndNoWorkFile) {
  fs::create_directory(web());
  writeFile(web("index.html"), "last night");
  {
    WebDirectory directory(web());
    directory.prepare();
    writePage(directory, "index.html", "tonight");
    writePage(directory, "area-0002.html", "tonight");
  }
  // The block ended without publish(), so the destructor has discarded both pages.
  EXPECT_EQ("last night", readText(web("index.html")));
  // Comparing the whole listing shows that neither a work file nor the new area page is left,
  // whatever its name.
  EXPECT_EQ(std::vector<fs::path>{web("index.html")},
            std::vector<fs::path>(fs::directory_iterator(web()), fs::directory_iterator()));
}

TEST_F(WebDirectoryTest, MakesOnlyTheLastComponent) {
  WebDirectory made(web());
  made.prepare();
  EXPECT_TRUE(fs::is_directory(web()));

  // `a` does not exist, so creating `b` would need two levels. prepare() must report the missing
  // parent instead of making it.
  WebDirectory deeper(web("a/b"));
  try {
    deeper.prepare();
    FAIL() << "a directory under a missing one was made";
  } catch (const IoError& error) {
    EXPECT_EQ(kPathNotFound, error.code());
    EXPECT_EQ("creating", error.operation());
  }
  // Works only because made.prepare() has created the web directory above.
  writeFile(web("file"), "x");
  WebDirectory onAFile(web("file"));
  try {
    onAFile.prepare();
    FAIL() << "a file was taken for the directory";
  } catch (const IoError& error) {
    EXPECT_EQ(kAccessDenied, error.code());
  }
}

}  // namespace
}  // namespace qx
