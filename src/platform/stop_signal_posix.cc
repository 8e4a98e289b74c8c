// The stop signals on a POSIX host. The handler notes the first signal and writes a byte into a
// pipe of its own, so that a wait in any thread (a pause, a child program) wakes up at once; the
// run itself ends through StopSignalled, closing its files on the way as after any other failure.
#include "platform/stop_signal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/dos_error.h"

namespace qx {

namespace {

volatile sig_atomic_t pendingSignal = 0;
int wakeRead = -1;
int wakeWrite = -1;
void (*volatile emergencyRestore)() = nullptr;
/// StopDeferral objects alive (on the run's thread).
int deferrals = 0;

void onStopSignal(int signal) {
  int savedErrno = errno;
  if (pendingSignal != 0) {
    // The operator insists: the run is not waited for any longer.
    if (emergencyRestore) emergencyRestore();
    _exit(128 + signal);
  }
  pendingSignal = signal;
  if (wakeWrite >= 0) {
    char byte = 1;
    ssize_t ignored = ::write(wakeWrite, &byte, 1);
    (void)ignored;
  }
  errno = savedErrno;
}

/// A descriptor above the standard three, which must never be taken by the pipe.
int aboveStandardDescriptors(int fd) {
  if (fd > STDERR_FILENO) return fd;
  int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  ::close(fd);
  return moved;
}

}  // namespace

void installStopSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    wakeRead = aboveStandardDescriptors(fds[0]);
    wakeWrite = aboveStandardDescriptors(fds[1]);
  }
  signal(SIGPIPE, SIG_IGN);
  // A write past a file-size limit (ulimit -f in a cron shell) then fails as a full disk does,
  // and the run reports it and closes its files, instead of dying with a list half written.
  signal(SIGXFSZ, SIG_IGN);
  // Every signal whose default would end the run where it stands, with last night's text still
  // behind tonight's in a list written over: Ctrl-\, a supervisor's alarm or user signal, a
  // processor-time limit. Each stops the run as the usual three do.
  for (int stop : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU}) {
    struct sigaction previous {};
    sigaction(stop, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(stop, &action, nullptr);
  }
}

int stopSignal() { return pendingSignal; }

void stopIfSignalled() {
  if (int signal = pendingSignal; signal != 0 && deferrals == 0)
    throw StopSignalled{128 + signal};
}

void sleepUnlessStopped(int milliseconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    stopIfSignalled();
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return;
    // While the stop waits, the pipe stays readable: it is not looked at then.
    pollfd wake{deferrals == 0 ? wakeRead : -1, POLLIN, 0};
    // Without the pipe (-1) poll only waits, and a signal still cuts the wait short.
    poll(&wake, 1, static_cast<int>(left));
  }
}

int stopSignalDescriptor() { return wakeRead; }

StopDeferral::StopDeferral() { ++deferrals; }
StopDeferral::~StopDeferral() { --deferrals; }

void setEmergencyRestore(void (*restore)()) { emergencyRestore = restore; }

}  // namespace qx
