// Holding a running program still at a moment a test has seen on the screen or in a file, so
// that what the test does next (another node's write, a Ctrl-C, reading the screen) falls inside
// the step it was seen in, however loaded the machine is: the window is made, not hoped for.
#ifndef QUENDRIX_TESTS_SUPPORT_STOPPED_PROCESS_H_
#define QUENDRIX_TESTS_SUPPORT_STOPPED_PROCESS_H_

#include <filesystem>
#include <string>

namespace qx::testing {

/// The shell command that writes its process number into `pidFile` and then becomes `command`
/// (a simple command, "env NAME=value program ..."), so that number is the program's.
std::string writingItsPid(const std::string& command, const std::string& pidFile);

/// The process number in `pidFile` once the command of writingItsPid has written it, waiting
/// up to 30 seconds; 0 when it never came.
int pidFrom(const std::string& pidFile);

/// The process of the built program (QUENDRIX_BINARY) whose working directory is `workingDir`,
/// for a run started by runProgramIn; 0 when there is none (any more).
int pidOfProgramIn(const std::filesystem::path& workingDir);

/// Whether process `pid` has ended (a zombie waiting for its reaper has), waiting up to 5 seconds
/// for it: a process sent SIGKILL ends when it is next scheduled, a moment later.
bool processEnds(int pid);

/// Whether process `pid` is there and stopped: held still by a signal it sent itself (the write-
/// fault shim's QX_SIGNAL=STOP) or another's. continueProcess lets it go on.
bool processHeld(int pid);
void continueProcess(int pid);

/// Stops the process (SIGSTOP) while it lives and continues it (SIGCONT) when it ends. A signal
/// sent meanwhile waits, and is taken first thing when the process goes on.
class StoppedProcess {
 public:
  explicit StoppedProcess(int pid);
  ~StoppedProcess();
  StoppedProcess(const StoppedProcess&) = delete;
  StoppedProcess& operator=(const StoppedProcess&) = delete;

  /// Whether the process was there to stop and has stopped.
  bool stopped() const { return stopped_; }
  /// Waits up to 10 seconds for signal `number` to be pending on the stopped process (a Ctrl-C
  /// typed on its terminal reaches it a moment after the key); whether it came.
  bool waitForPendingSignal(int number) const;

 private:
  int pid_;
  bool stopped_ = false;
};

}  // namespace qx::testing

#endif  // QUENDRIX_TESTS_SUPPORT_STOPPED_PROCESS_H_
