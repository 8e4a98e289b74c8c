// Whole runs through the standard library's system(): the tests need no host headers of their own.
#include "support/whole_run.h"

#include <cstdlib>

#include "support/file_text.h"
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

/// Where the clock-faking library of the faketime package is.
std::string fakeTimeLibrary() {
  static const std::string library = [] {
    std::error_code ignored;
    for (const char* lib : {"/usr/lib", "/usr/lib64", "/usr/local/lib"}) {
      std::filesystem::path direct = std::filesystem::path(lib) / "faketime" / "libfaketime.so.1";
      if (std::filesystem::exists(direct, ignored)) return direct.string();
      for (const auto& entry : std::filesystem::directory_iterator(lib, ignored)) {
        std::filesystem::path multiarch = entry.path() / "faketime" / "libfaketime.so.1";
        if (std::filesystem::exists(multiarch, ignored)) return multiarch.string();
      }
    }
    return std::string("libfaketime.so.1");
  }();
  return library;
}

/// The faked clock keeps a semaphore and a shared memory object per process, named by its
/// number; a process that is killed or replaced by exec leaves them behind, and a later process
/// that is given the same number then silently runs on the real clock. Those of processes that
/// are gone are cleared away before each run.
void clearStaleClockFiles() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", ignored)) {
    std::string name = entry.path().filename().string();
    for (std::string_view prefix : {"sem.faketime_sem_", "faketime_shm_"}) {
      if (name.rfind(prefix, 0) != 0) continue;
      std::string pid = name.substr(prefix.size());
      if (!std::filesystem::exists("/proc/" + pid, ignored))
        std::filesystem::remove(entry.path(), ignored);
    }
  }
}

}  // namespace

std::string fakeTimeVariables(const std::string& moment) {
  clearStaleClockFiles();
  // The library itself rather than the faketime command: the command keeps a named semaphore
  // per process, which a run ended by a signal leaves behind for a later process of the same
  // number to trip over. Only the clock is faked: file time stamps stay real, or a stamp the
  // program reads and sets again (files.qdx takes that of Files.BBS) would come out shifted by
  // the fake clock's offset.
  return "LD_PRELOAD=" + shellQuote(fakeTimeLibrary()) + " FAKETIME=" + shellQuote("@" + moment) +
         " NO_FAKE_STAT=1";
}

std::string sanitizerVariables() {
  // The sanitizer runtime must come first among the libraries; faketime's preload is put before
  // it, which is harmless here.
  return "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1";
}

std::string programCommand(const WholeRunSetup& setup, const std::string& wrapper) {
  std::string command = "env " + sanitizerVariables();
  for (const std::string& variable : setup.environment) command += " " + shellQuote(variable);
  if (!setup.fakeTime.empty()) command += " " + fakeTimeVariables(setup.fakeTime);
  if (!wrapper.empty()) command += " " + wrapper;
  command += " " + shellQuote(setup.program.empty() ? QUENDRIX_BINARY : setup.program);
  for (const std::string& argument : setup.arguments) command += " " + shellQuote(argument);
  return command;
}

WholeRun runProgramIn(const std::filesystem::path& workingDir, const WholeRunSetup& setup) {
  TempDir capture;
  std::string command = "cd " + shellQuote(workingDir.string()) + " && ";
  if (!setup.pidFile.empty()) command += "echo $$ >" + shellQuote(setup.pidFile) + " && exec ";
  command += programCommand(setup);
  std::string out = (capture.path() / "stdout").string();
  std::string err = (capture.path() / "stderr").string();
  command += " </dev/null >" + shellQuote(out) + " 2>" + shellQuote(err);
  int status = std::system(("sh -c " + shellQuote(command)).c_str());
  WholeRun run;
  // system() gives a wait status; the exit code is its high byte.
  run.exitCode = (status >> 8) & 0xFF;
  run.standardOutput = fileText(out);
  run.standardError = fileText(err);
  return run;
}

}  // namespace qx::testing
