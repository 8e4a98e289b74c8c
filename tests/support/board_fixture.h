// Whole runs on a small board: the board's files on drive C: of a temporary directory, with names
// on disk in mixed case as boards copied from DOS disks have them, a working directory holding the
// configuration, and the program run there at a fixed moment with no terminal.
#ifndef QUENDRIX_TESTS_SUPPORT_BOARD_FIXTURE_H_
#define QUENDRIX_TESTS_SUPPORT_BOARD_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "board/board_writer.h"
#include "host/dir_entry.h"
#include "host/system_record.h"
#include "support/config_file.h"
#include "support/temp_dir.h"
#include "support/whole_run.h"

namespace qx::testing {

/// Every whole run starts at Thursday 5 March 2026, 09:05 (a date the real clock is not at, so a
/// run that ignored the fake clock shows it).
inline constexpr const char* kRunMoment = "2026-03-05 09:05:00";
inline constexpr const char* kRunDateText = "03/05/26";
/// The run day's day number: 365 x 41 + 41 div 4 + 59 + 5.
inline constexpr uint16_t kRunDay = 15039;

/// An entry uploaded `daysAgo` days before the run day (a negative count: after it). The day
/// number counts back from kRunDay day by day, which is exact within the year before the run.
board::EntrySpec entryDated(const std::string& name, uint16_t sizeBlocks, int daysAgo,
                            const std::string& description, uint8_t entryFlags = 0);

/// `count` entries uploaded three days before the run day whose files are not on the disk (so
/// that the directory update rewrites every one of them).
std::vector<board::EntrySpec> entriesWithoutFiles(int count);

/// The records of a .DIR file, header first.
std::vector<DirEntry> readDirFile(const std::string& hostPath);

class BoardFixture : public ::testing::Test {
 public:
  BoardFixture();

  /// Host path of `relative` on the board's drive C: (parent directories created).
  std::string bbs(const std::string& relative) const;
  /// Host path of `relative` in the working directory.
  std::string work(const std::string& relative) const;

  void writeStatus(const std::string& relative = "System/Status.Dat");
  void writeAreaTable(const std::vector<board::AreaSpec>& areas,
                      const std::string& relative = "Data/Fboards.DAT");
  void writeDir(const std::string& relative, const std::vector<board::EntrySpec>& entries);
  /// A file of `bytes` bytes of varied letters.
  void makeFile(const std::string& hostPath, size_t bytes);

  /// The standard board: seven areas (three listed with the default options, one behind a
  /// password, one of another flag, one above the level listed, the list area) on all three
  /// kinds of .DIR location, with files on disk for confirmed sizes.
  void layOutStandardBoard();

  /// Runs the program in the working directory at kRunMoment, with drive C: mapped to the board;
  /// the configuration is written first unless `writeConfigOnRun` is false. Every run is checked
  /// for what a run without a terminal must not do: draw anything on standard output, or send
  /// an escape sequence to standard output or standard error.
  WholeRun run(const std::vector<std::string>& arguments = {},
               const std::vector<std::string>& environment = {});
  /// The same run started in `workingDir` (the configuration written there), as a sysop who
  /// runs the program in the list area does, with drive C: mapped to `driveC` when it is given.
  WholeRun runIn(const std::filesystem::path& workingDir, const std::filesystem::path& driveC = {},
                 const std::vector<std::string>& environment = {});
  /// What run() starts the program with: the clock, drive C:, the process number file.
  WholeRunSetup runSetup(const std::vector<std::string>& arguments = {},
                         const std::vector<std::string>& environment = {}) const;

  /// The program as run() starts it (drive C: on the board, the fixed clock), for a shell command
  /// of a test's own; `wrapper` stands right before the program, and `program` (a ProgramCopy's
  /// path) replaces the built program when it is given.
  std::string programCommand(const std::string& wrapper = "", const std::string& program = "") const;

  /// Runs `script` in the working directory after writing the configuration; `$OUT` and `$ERR`
  /// name the files where the program's output is kept, `$BBS` the board's drive.
  WholeRun runScript(const std::string& script);

  /// The file `name` of the working directory against tests/e2e/expected/CASE/NAME.
  ::testing::AssertionResult workFileMatches(const std::string& caseName,
                                             const std::string& name) const;

  TempDir root_;
  ConfigFile config;
  SystemRecord system;
  bool writeConfigOnRun = true;
  /// When set, run() writes the program's process number here as it starts.
  std::string pidFile;
};

/// Standard error without the lines that follow a message or an alarm to name what the run
/// looked for, for the tests of the messages themselves.
std::string withoutNamingLines(const std::string& standardError);

/// The lines of a text, without their line ends.
std::vector<std::string> linesOf(const std::string& text);

/// What a shell command wrote to standard output and standard error together.
std::string shellOutput(const std::string& command);

/// The entries of a directory whose names equal `name` ignoring case.
std::vector<std::filesystem::path> entriesNamed(const std::filesystem::path& dir, const std::string& name);

}  // namespace qx::testing

#endif  // QUENDRIX_TESTS_SUPPORT_BOARD_FIXTURE_H_
