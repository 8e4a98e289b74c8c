// DOS paths on the host: separators, drives, and names matched ignoring case as boards copied
// from DOS disks need.
#include "platform/dos_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos_error.h"
#include "platform/record_file.h"
#include "platform/text_reader.h"
#include "platform/text_writer.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
using testing::ScopedWorkingDir;
using testing::TempDir;

void touch(const std::string& path) { std::ofstream(path) << "x"; }

/// Sets QUENDRIX_DRIVES for one test and removes it afterwards.
class DriveMap {
 public:
  explicit DriveMap(const std::string& map) { setenv("QUENDRIX_DRIVES", map.c_str(), 1); }
  ~DriveMap() { unsetenv("QUENDRIX_DRIVES"); }
};

/// A board directory of mixed case, the working directory for the test.
class DosPathTest : public ::testing::Test {
 protected:
  DosPathTest() : inside_(dir_.path()) {
    for (const char* name : {"Foo.TXT", "Data/Sub/Area.DIR", "Dup/abc.txt", "Dup/ABC.txt",
                             "Dup/Abc.txt", "Dup/aBC.TXT"})
      touch(dir_.file(name));
  }
  TempDir dir_;
  ScopedWorkingDir inside_;
};

TEST_F(DosPathTest, ComponentsMatchIgnoringCaseWhenTheNameAsWrittenIsMissing) {
  struct Case {
    const char* dosPath;
    const char* hostPath;
  };
  const std::vector<Case> cases = {
      {"Foo.TXT", "Foo.TXT"},
      {"FOO.txt", "Foo.TXT"},
      {"data\\SUB\\area.dir", "Data/Sub/Area.DIR"},
      {"DATA/sub/AREA.DIR", "Data/Sub/Area.DIR"},
      {"Data\\Sub/aREA.dir", "Data/Sub/Area.DIR"},
      {"data\\\\sub\\area.dir", "Data/Sub/Area.DIR"},
      // Several case variants: the name as written when it exists, else the first in byte order.
      {"dup\\abc.txt", "Dup/abc.txt"},
      {"dup\\Abc.txt", "Dup/Abc.txt"},
      {"dup\\ABC.TXT", "Dup/ABC.txt"},
      // A new name keeps the case the system writes it in, below the directory found.
      {"data\\okfile.lst", "Data/okfile.lst"},
      {"DATA\\SUB\\", "Data/Sub/"},
      {"missing\\Sub\\New.Lst", "missing/Sub/New.Lst"},
      {"..\\x", "../x"},
  };
  for (const Case& c : cases) {
    HostPath host = toHostPath(c.dosPath);
    EXPECT_EQ(host.error, 0) << c.dosPath;
    EXPECT_EQ(host.path, c.hostPath) << c.dosPath;
  }
}

TEST_F(DosPathTest, ALeadingSeparatorIsTheHostRoot) {
  std::string absolute = dir_.path().string();
  std::string dosForm = absolute;
  for (char& c : dosForm)
    if (c == '/') c = '\\';
  EXPECT_EQ(toHostPath(dosForm + "\\DATA\\SUB\\AREA.DIR").path, absolute + "/Data/Sub/Area.DIR");
  EXPECT_EQ(toHostPath(absolute + "/foo.txt").path, absolute + "/Foo.TXT");
  EXPECT_EQ(toHostPath("\\").path, "/");
}

TEST_F(DosPathTest, DrivesComeFromTheDriveMap) {
  std::string board = dir_.path().string();
  DriveMap map("c=" + board + ";D=/srv/cdrom/");
  struct Case {
    const char* dosPath;
    std::string hostPath;
    int error;
  };
  const std::vector<Case> cases = {
      {"C:\\DATA\\SUB\\AREA.DIR", board + "/Data/Sub/Area.DIR", 0},
      {"c:/foo.txt", board + "/Foo.TXT", 0},
      {"C:FOO.TXT", board + "/Foo.TXT", 0},
      {"C:", board, 0},
      {"d:\\ALL\\FILE.ZIP", "/srv/cdrom/ALL/FILE.ZIP", 0},
      // ".." at a drive's root stays there, as under DOS; elsewhere it goes up one component.
      {"C:\\..\\..\\FOO.TXT", board + "/Foo.TXT", 0},
      {"C:\\DATA\\..\\..\\..\\DATA\\.\\SUB\\AREA.DIR", board + "/Data/Sub/Area.DIR", 0},
      {"C:\\GONE\\..\\FOO.TXT", board + "/Foo.TXT", 0},
      {"C:..\\", board + "/", 0},
      {"d:\\..\\ALL\\..\\..\\FILE.ZIP", "/srv/cdrom/FILE.ZIP", 0},
      {"E:\\FILES.DIR", "", kInvalidDrive},
  };
  for (const Case& c : cases) {
    HostPath host = toHostPath(c.dosPath);
    EXPECT_EQ(host.error, c.error) << c.dosPath;
    if (c.error == 0) {
      EXPECT_EQ(host.path, c.hostPath) << c.dosPath;
    }
  }
}

TEST_F(DosPathTest, EveryDriveIsInvalidWithoutADriveMap) {
  unsetenv("QUENDRIX_DRIVES");
  EXPECT_EQ(toHostPath("C:\\FOO.TXT").error, kInvalidDrive);
  // Opening a file there fails as an open on a missing drive does.
  RecordFile file;
  EXPECT_EQ(file.open("C:\\FOO.TXT", 1, 0), kInvalidDrive);
  TextReader reader;
  EXPECT_EQ(reader.open("c:foo.txt"), kInvalidDrive);
  TextWriter writer;
  try {
    writer.create("Q:\\LIST.LST");
    FAIL() << "created on an unmapped drive";
  } catch (const IoError& error) {
    EXPECT_EQ(error.code(), kInvalidDrive);
    EXPECT_EQ(error.path(), "Q:\\LIST.LST");
  }
}

TEST_F(DosPathTest, ANewCaseVariantIsSeenOnceTheDirectoryChanges) {
  EXPECT_EQ(toHostPath("data\\sub\\new.dir").path, "Data/Sub/new.dir");
  touch(dir_.file("Data/Sub/NEW.DIR"));
  // Set the directory's time explicitly: two changes within one tick of the host clock would
  // otherwise leave it as it was.
  fs::last_write_time(dir_.path() / "Data/Sub",
                      fs::last_write_time(dir_.path() / "Data/Sub") + std::chrono::seconds(3));
  EXPECT_EQ(toHostPath("data\\sub\\new.dir").path, "Data/Sub/NEW.DIR");
}

TEST(DosPath, NamesFromDataFilesMustStayInsideTheirDirectory) {
  for (const char* name : {"CLUBCALC.ZIP", "A.ZIP", "README", "..ZIP", "...", "~1.$$$"})
    EXPECT_TRUE(isSafeDataName(name)) << name;
  for (const std::string& name :
       std::vector<std::string>{"..", ".", "", "..\\STATUS.DAT", "SUB/FILE.ZIP", "C:FILE.ZIP",
                                "\\ETC\\PASSWD", std::string("A.ZIP\0X", 7)})
    EXPECT_FALSE(isSafeDataName(name)) << name;
}

TEST_F(DosPathTest, ANameHoldingANulIsNeverFound) {
  HostPath host = toHostPath(std::string("Foo.TXT\0.ZIP", 12));
  EXPECT_NE(host.error, 0);
  RecordFile file;
  EXPECT_NE(file.open(std::string("Foo.TXT\0.ZIP", 12), 1, 0), 0);
}

}  // namespace
}  // namespace qx
