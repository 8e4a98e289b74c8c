// The Debian package that `make deb` builds, made here from the test build's own configuration:
// what it installs where, with which modes, and that each file is the one of the source tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "board/board_writer.h"
#include "support/board_fixture.h"
#include "support/needed_tool.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;

class DebianPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"dpkg", "dpkg-deb", "dpkg-shlibdeps", "file", "gzip"})
      QX_NEEDS_PROGRAM(tool);
  }
  /// Builds the package into the test's directory and returns its path; empty when none came.
  fs::path build() {
    // -B sends CPack's output into the test's own directory; what it prints is kept only to
    // explain a failure below.
    std::string log = shellOutput(shellQuote(QUENDRIX_CPACK) + " -G DEB --config " +
                                  shellQuote(std::string(QUENDRIX_BUILD_DIR) + "/CPackConfig.cmake") +
                                  " -B " + shellQuote(dir_.path().string()));
    // The iterator does not descend, so nothing in CPack's staging subdirectories is counted.
    std::vector<fs::path> packages;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      if (entry.path().extension() == ".deb") packages.push_back(entry.path());
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value; the caller stops on the empty path.
    EXPECT_EQ(packages.size(), 1u) << log;
    return packages.empty() ? fs::path() : packages.front();
  }
  TempDir dir_;
};

TEST_F(DebianPackage, HoldsTheProgramItsManualAndItsDocumentation) {
  fs::path package = build();
  ASSERT_FALSE(package.empty());
  std::string architecture = shellOutput("dpkg --print-architecture");
  // Drops the newline dpkg prints, so that "amd64\n" fits into the file name as "amd64".
  architecture.pop_back();
  EXPECT_EQ(package.filename(), "quendrix_2.50_" + architecture + ".deb");

  // Mode, owner and path of every file; directories are left out.
  std::vector<std::string> files;
  for (const std::string& line : linesOf(shellOutput("dpkg-deb -c " + shellQuote(package.string())))) {
    if (line.empty() || line[0] == 'd') continue;
    // From "-rwxr-xr-x root/root 81234 2024-01-01 00:00 ./usr/bin/quendrix" this keeps the mode,
    // the nine characters of the owner and the path after the last blank; size and date vary from
    // build to build.
    files.push_back(line.substr(0, line.find(' ')) + " " + line.substr(line.find("root/root"), 9) + " " +
                    line.substr(line.rfind(' ') + 1));
  }
  // The comparison is exact and in the package's order, so a newly installed file has to be added
  // here at its place.
  EXPECT_EQ(files, (std::vector<std::string>{
                       "-rwxr-xr-x root/root ./usr/bin/quendrix",
                       "-rw-r--r-- root/root ./usr/share/doc/quendrix/README.md",
                       "-rw-r--r-- root/root ./usr/share/doc/quendrix/copyright",
                       "-rw-r--r-- root/root ./usr/share/doc/quendrix/examples/quendrix.service",
                       "-rw-r--r-- root/root ./usr/share/doc/quendrix/examples/quendrix.timer",
                       "-rw-r--r-- root/root ./usr/share/man/man1/quendrix.1.gz",
                   }));

  std::string fields = shellOutput("dpkg-deb -f " + shellQuote(package.string()) +
                                   " Package Version Architecture Section");
  EXPECT_EQ(fields, "Package: quendrix\nVersion: 2.50\nArchitecture: " + architecture + "\nSection: utils\n");
  // Asked for alone, a field comes without its name; only libc6 is sought, as the version bound
  // depends on the building system.
  EXPECT_NE(shellOutput("dpkg-deb -f " + shellQuote(package.string()) + " Depends").find("libc6"),
            std::string::npos);

  fs::path root = dir_.path() / "root";
  // Unpacks without installing, so the host's own /usr and package database stay untouched.
  shellOutput("dpkg-deb -x " + shellQuote(package.string()) + " " + shellQuote(root.string()));
  auto source = [](const std::string& relative) {
    return board::readText(std::string(QUENDRIX_SOURCE_DIR) + "/" + relative);
  };
  EXPECT_EQ(board::readText((root / "usr/share/doc/quendrix/README.md").string()), source("README.md"));
  EXPECT_EQ(board::readText((root / "usr/share/doc/quendrix/copyright").string()), source("doc/copyright"));
  EXPECT_EQ(board::readText((root / "usr/share/doc/quendrix/examples/quendrix.timer").string()),
            source("doc/quendrix.timer"));
  // Compared unpacked, because the compressed bytes depend on gzip's settings.
  EXPECT_EQ(shellOutput("gzip -dc " + shellQuote((root / "usr/share/man/man1/quendrix.1.gz").string())),
            source("doc/quendrix.1"));
  EXPECT_EQ(shellOutput(shellQuote((root / "usr/bin/quendrix").string()) + " --version"), "QUENDRIX Ver. 2.50\n");
}

}  // namespace
}  // namespace qx::testing
