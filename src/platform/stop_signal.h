// The signals that stop a run: SIGINT, SIGTERM, SIGHUP (Ctrl-C, a schedule's time limit, a
// dropped session), and SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2 and SIGXCPU, which would otherwise end
// it where it stands. The handler only notes the signal; the run stops at its next safe point,
// between two records, so that every output it then closes is whole.
#ifndef QUENDRIX_PLATFORM_STOP_SIGNAL_H_
#define QUENDRIX_PLATFORM_STOP_SIGNAL_H_

namespace qx {

/// Thrown at a safe point once a stop signal has come: the run closes what it has open on the
/// way out and ends with `exitCode`, 128 + the signal.
struct StopSignalled {
  int exitCode = 0;
};

/// Installs the handlers of the stop signals (one that the caller ignores, as for a run started
/// with nohup, stays ignored) and ignores SIGPIPE, so that a console that can no longer be written
/// to drops its messages and never ends the run, and SIGXFSZ, so that a write past a file-size
/// limit fails as on a full disk. A second stop signal ends the process at once, after the
/// emergency restore.
void installStopSignals();

/// The stop signal that has come, or 0.
int stopSignal();

/// Throws StopSignalled once a stop signal has come.
void stopIfSignalled();

/// Waits `milliseconds`, or less when a stop signal comes, then stops as stopIfSignalled does.
void sleepUnlessStopped(int milliseconds);

/// While one lives, a stop signal waits: for work that must not end half done, such as writing
/// an archive over the one callers download. The run stops at its next safe point after it.
class StopDeferral {
 public:
  StopDeferral();
  ~StopDeferral();
  StopDeferral(const StopDeferral&) = delete;
  StopDeferral& operator=(const StopDeferral&) = delete;
};

/// A descriptor that becomes readable once a stop signal has come, for waits that poll; -1 until
/// the handlers are installed.
int stopSignalDescriptor();

/// What the handler calls before it ends the process on a second stop signal: only
/// async-signal-safe calls (the terminal's fixed reset sequence).
void setEmergencyRestore(void (*restore)());

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_STOP_SIGNAL_H_
