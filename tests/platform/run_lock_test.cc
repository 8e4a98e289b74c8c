// The run's directory locks: a second holder is refused and told the first one's process, one
// directory reached by two paths is one lock, and the lock goes with its holder.
#include "platform/run_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "support/temp_dir.h"

namespace qx {
namespace {

namespace fs = std::filesystem;

/// What taking the lock of `dosDirectory` with `lock` meets: nothing, or the other holder.
std::optional<RunLockHeld> lockOf(RunLock& lock, const std::string& dosDirectory) {
  try {
    lock.lock(dosDirectory);
  } catch (const RunLockHeld& held) {
    return held;
  }
  return std::nullopt;
}

TEST(RunLock, ASecondHolderIsRefusedUntilTheFirstHasGone) {
  testing::TempDir dir;
  testing::ScopedWorkingDir cwd(dir.path());
  fs::create_directories(dir.path() / "BOARD");
  fs::create_directory_symlink(dir.path() / "BOARD", dir.path() / "ALIAS");
  {
    RunLock first;
    EXPECT_FALSE(lockOf(first, ""));
    EXPECT_FALSE(lockOf(first, "BOARD\\"));
    EXPECT_FALSE(lockOf(first, "ALIAS\\")) << "the same directory, held already";
    EXPECT_FALSE(lockOf(first, "MISSING\\")) << "nothing there to lock";

    RunLock second;
    std::optional<RunLockHeld> held = lockOf(second, "alias\\");
    ASSERT_TRUE(held);
    EXPECT_EQ(held->holderPid, getpid());
    EXPECT_EQ(held->dosPath, "alias\\");
    EXPECT_EQ(runLockMessage(*held), "Another Run (Process " + std::to_string(getpid()) +
                                         ") Works On alias\\. This Run Ends");
    held = lockOf(second, "");
    ASSERT_TRUE(held);
    EXPECT_EQ(runLockMessage(*held), "Another Run (Process " + std::to_string(getpid()) +
                                         ") Works In This Directory. This Run Ends");
  }
  RunLock after;
  EXPECT_FALSE(lockOf(after, "BOARD\\"));
  EXPECT_FALSE(lockOf(after, ""));
}

}  // namespace
}  // namespace qx
