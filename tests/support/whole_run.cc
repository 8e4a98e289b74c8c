// Whole runs through the standard library's system(): the tests need no host headers of their own.
#include "support/whole_run.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/temp_dir.h"

namespace qx::testing {

std::string shellQuote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

namespace {

std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string programCommand(const WholeRunSetup& setup, const std::string& wrapper) {
  // The sanitizer runtime must come first among the libraries; faketime's preload is put before
  // it, which is harmless here.
  std::string command = "env ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0";
  for (const std::string& variable : setup.environment) command += " " + shellQuote(variable);
  // Only the clock is faked: file time stamps stay real, or a stamp the program reads and sets
  // again (files.qdx takes that of Files.BBS) would come out shifted by the fake clock's offset.
  if (!setup.fakeTime.empty())
    command += " NO_FAKE_STAT=1 faketime -f " + shellQuote("@" + setup.fakeTime);
  if (!wrapper.empty()) command += " " + wrapper;
  command += " " + shellQuote(QUENDRIX_BINARY);
  for (const std::string& argument : setup.arguments) command += " " + shellQuote(argument);
  return command;
}

WholeRun runProgramIn(const std::filesystem::path& workingDir, const WholeRunSetup& setup) {
  TempDir capture;
  std::string command = "cd " + shellQuote(workingDir.string()) + " && " + programCommand(setup);
  std::string out = (capture.path() / "stdout").string();
  std::string err = (capture.path() / "stderr").string();
  command += " </dev/null >" + shellQuote(out) + " 2>" + shellQuote(err);
  int status = std::system(("sh -c " + shellQuote(command)).c_str());
  WholeRun run;
  // system() gives a wait status; the exit code is its high byte.
  run.exitCode = (status >> 8) & 0xFF;
  run.standardOutput = slurp(out);
  run.standardError = slurp(err);
  return run;
}

}  // namespace qx::testing
