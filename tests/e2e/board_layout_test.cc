// Whole runs on the ways a board lays out its files: the area table of a multiuser board in the
// shared data directory, the '@' and backquote areas, and the drive map.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "board/board_writer.h"
#include "support/board_fixture.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;

class BoardLayout : public BoardFixture {
 protected:
  BoardLayout() { layOutStandardBoard(); }
};

// Any multiuser byte but 0 takes the area table from the shared data directory, under the name
// "Fboards.dat"; the single-user table beside it is not read.
TEST_F(BoardLayout, MultiuserTableInTheSharedDirectory) {
  writeAreaTable({{"Communications", "`COMMS", "C:\\FILES\\COMMS\\", "", 20, 'A'},
                  {"Games", "@GAMES", "C:\\FILES\\GAMES\\", "", 10, 'A'},
                  {"File Lists of This Board", "LISTS", "C:\\FILES\\LISTS\\", "", 0, 'A'}},
                 "Shared/FBOARDS.dat");
  for (uint8_t multiuser : {uint8_t{1}, uint8_t{255}}) {
    SCOPED_TRACE("multiuser " + std::to_string(multiuser));
    system.multiuser = multiuser;
    writeStatus();
    WholeRun result = run();
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(result.standardError, "");
    EXPECT_TRUE(workFileMatches("multiuser", "FILES.lst"));
    EXPECT_TRUE(workFileMatches("multiuser", "NEWFILES.lst"));
  }
}

// A drive the map does not name fails as DOS fails an open on a missing drive (error 15); the
// map's letters are taken in either case.
TEST_F(BoardLayout, DriveMap) {
  WholeRun result = run({}, {"QUENDRIX_DRIVES=c=" + (root_.path() / "bbs").string()});
  EXPECT_EQ(result.exitCode, 0) << result.standardError;

  system.dataPath = "D:\\DATA\\";
  writeStatus();
  result = run();
  EXPECT_EQ(result.exitCode, 15);
  EXPECT_EQ(result.standardError, "I/O Error 15 (Invalid drive) opening D:\\DATA\\fboards.dat\n");
}

}  // namespace
}  // namespace qx::testing
