// One run at a time on a board and in a working directory. Two runs at once would append the same
// Files.BBS entries twice and delete each other's work files, so each run holds a lock on the
// directories it works in for as long as it lives; the kernel drops it however the run ends, so
// there is never a stale lock to clean away by hand.
#ifndef QUENDRIX_PLATFORM_RUN_LOCK_H_
#define QUENDRIX_PLATFORM_RUN_LOCK_H_

#include <memory>
#include <string>
#include <string_view>

namespace qx {

/// Thrown when another run holds the lock of a directory: the run ends before it writes anything.
struct RunLockHeld {
  std::string dosPath;  ///< the directory, as the run names it; empty: the working directory
  int holderPid = 0;    ///< the other run's process, 0 when the host does not say
};

/// The message of a RunLockHeld: "Another Run (Process 1234) Works On C:\BBS\. This Run Ends",
/// or "... Works In This Directory. ..." for the working directory.
std::string runLockMessage(const RunLockHeld& held);

/// Exit status of a run that found another at work.
constexpr int kExitAnotherRun = 75;

/// The locks one run holds, one a directory. Nothing is created in the directories: the lock is
/// taken on the directory itself, and a child program started meanwhile does not inherit it.
class RunLock {
 public:
  RunLock();
  ~RunLock();
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

  /// Takes the lock of the directory `dosDirectory` (empty: the working directory) for the rest
  /// of the run, or throws RunLockHeld. A directory this run holds already (the same one reached
  /// by another path) is passed over, and so is one that is not there: a run there fails on its
  /// files, with their own reports. One that is there but cannot be opened to be locked (a
  /// directory this user may search but not read) throws IoError "locking": unlocked, another
  /// run could work beside this one unseen.
  void lock(std::string_view dosDirectory);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_RUN_LOCK_H_
