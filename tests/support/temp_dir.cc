// Temporary directories for tests.
#include "support/temp_dir.h"

#include <atomic>
#include <chrono>
#include <random>

namespace qx::testing {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::random_device device;
  std::filesystem::path base = std::filesystem::temp_directory_path();
  for (;;) {
    // The counter keeps names apart within this process, the random number between processes.
    std::filesystem::path candidate =
        base / ("quendrix-test-" + std::to_string(device()) + "-" + std::to_string(counter++));
    // False means the name is already taken, so another is tried; other errors throw and end the
    // loop.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      break;
    }
  }
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Read-only files and directories left by a test must not stop the clean-up.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // The rights are added before the iterator moves on, because that step opens the directory
    // just visited.
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(const std::string& relative) const {
  std::filesystem::path full = path_ / relative;
  // Only the parent directories are made; the file itself is left to the caller.
  std::filesystem::create_directories(full.parent_path());
  return full.string();
}

ScopedWorkingDir::ScopedWorkingDir(const std::filesystem::path& dir)
    : saved_(std::filesystem::current_path()) {
  // The working directory belongs to the whole process, so nested scopes must end in reverse order
  // to restore it properly.
  std::filesystem::current_path(dir);
}

ScopedWorkingDir::~ScopedWorkingDir() { std::filesystem::current_path(saved_); }

}  // namespace qx::testing
