// Whole runs of the built program in a directory, as an operator or a nightly schedule starts
// it: no terminal, an optional fixed clock (faketime) and extra environment.
#ifndef QUENDRIX_TESTS_SUPPORT_WHOLE_RUN_H_
#define QUENDRIX_TESTS_SUPPORT_WHOLE_RUN_H_

#include <filesystem>
#include <string>
#include <vector>

namespace qx::testing {

struct WholeRun {
  int exitCode = -1;
  std::string standardOutput;
  std::string standardError;
};

struct WholeRunSetup {
  std::vector<std::string> arguments;
  /// "2026-12-22 10:30:00" runs the program under faketime at that moment; empty: the real clock.
  std::string fakeTime;
  /// "NAME=value" pairs set for the run.
  std::vector<std::string> environment;
  /// When set, the program's process number is written into this file as it starts, so that a
  /// test can signal or hold the run (support/stopped_process.h).
  std::string pidFile;
  /// The program to run; empty: the built one (QUENDRIX_BINARY).
  std::string program;
};

/// Runs the program (QUENDRIX_BINARY) in `workingDir` with standard input and output off any
/// terminal, and returns its exit code and what it wrote.
WholeRun runProgramIn(const std::filesystem::path& workingDir, const WholeRunSetup& setup = {});

/// The shell command that starts the program as runProgramIn does, without its redirections;
/// `wrapper` ("prlimit --fsize=4000") stands right before the program.
std::string programCommand(const WholeRunSetup& setup, const std::string& wrapper = "");

/// The sanitizer settings ("NAME=value", for env) of every run of a built program: a leak is
/// reported on standard error and turns the exit code to 1, so that it fails the test.
std::string sanitizerVariables();

/// The environment settings ("NAME=value ...", for env) that fix the clock of a run at `moment`.
std::string fakeTimeVariables(const std::string& moment);

/// Quotes a word for the shell that starts the run.
std::string shellQuote(const std::string& word);

}  // namespace qx::testing

#endif  // QUENDRIX_TESTS_SUPPORT_WHOLE_RUN_H_
