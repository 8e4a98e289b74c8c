// Signals through the kill command and states read from /proc: the tests include no host headers.
#include "support/stopped_process.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/whole_run.h"

namespace qx::testing {

namespace {

/// The state letter of /proc/PID/stat ('T' stopped), or 0 when the process is gone.
char processState(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The name in parentheses may hold blanks; the state follows its closing parenthesis.
  size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() ? 0 : text[close + 2];
}

/// Whether signal `number` is pending on the process or its thread group, from /proc/PID/status.
bool signalPending(int pid, int number) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigPnd:", 0) != 0 && line.rfind("ShdPnd:", 0) != 0) continue;
    unsigned long long mask = std::strtoull(line.c_str() + 7, nullptr, 16);
    if ((mask >> (number - 1)) & 1) return true;
  }
  return false;
}

bool signal(int pid, const char* name) {
  return std::system(("kill -" + std::string(name) + " " + std::to_string(pid)).c_str()) == 0;
}

}  // namespace

bool processEnds(int pid) {
  auto ended = [pid] {
    char state = processState(pid);
    return state == 0 || state == 'Z';
  };
  for (int wait = 0; wait < 100 && !ended(); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return ended();
}

bool processHeld(int pid) {
  if (pid <= 0) return false;
  char state = processState(pid);
  return state == 'T' || state == 't';
}

void continueProcess(int pid) { signal(pid, "CONT"); }

std::string writingItsPid(const std::string& command, const std::string& pidFile) {
  return "sh -c " + shellQuote("echo $$ >" + shellQuote(pidFile) + "; exec " + command);
}

int pidFrom(const std::string& pidFile) {
  using namespace std::chrono;
  for (auto deadline = steady_clock::now() + 30s; steady_clock::now() < deadline;
       std::this_thread::sleep_for(10ms)) {
    std::ifstream in(pidFile);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!text.empty() && text.back() == '\n') return std::atoi(text.c_str());
  }
  return 0;
}

int pidOfProgramIn(const std::filesystem::path& workingDir) {
  namespace fs = std::filesystem;
  std::error_code ignored;
  const fs::path program = fs::canonical(QUENDRIX_BINARY, ignored);
  const fs::path dir = fs::canonical(workingDir, ignored);
  for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
    std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (fs::read_symlink(entry.path() / "exe", ignored) == program &&
        fs::read_symlink(entry.path() / "cwd", ignored) == dir)
      return std::atoi(name.c_str());
  }
  return 0;
}

StoppedProcess::StoppedProcess(int pid) : pid_(pid) {
  using namespace std::chrono;
  if (pid_ <= 0 || !signal(pid_, "STOP")) return;
  // The signal is taken asynchronously; the process counts as stopped once /proc says so.
  for (auto deadline = steady_clock::now() + 10s; steady_clock::now() < deadline;
       std::this_thread::sleep_for(1ms)) {
    char state = processState(pid_);
    if (state == 'T' || state == 't') {
      stopped_ = true;
      return;
    }
    if (state == 0) return;
  }
}

bool StoppedProcess::waitForPendingSignal(int number) const {
  using namespace std::chrono;
  for (auto deadline = steady_clock::now() + 10s; steady_clock::now() < deadline;
       std::this_thread::sleep_for(1ms)) {
    if (signalPending(pid_, number)) return true;
  }
  return false;
}

StoppedProcess::~StoppedProcess() {
  if (pid_ > 0) signal(pid_, "CONT");
}

}  // namespace qx::testing
