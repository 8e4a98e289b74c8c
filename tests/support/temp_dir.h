// A fresh directory for one test, removed with everything in it when the test ends.
#ifndef QUENDRIX_TESTS_SUPPORT_TEMP_DIR_H_
#define QUENDRIX_TESTS_SUPPORT_TEMP_DIR_H_

#include <filesystem>
#include <string>

namespace qx::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  /// The host path of `relative` inside the directory, its parent directories created.
  std::string file(const std::string& relative) const;

 private:
  std::filesystem::path path_;
};

/// Runs the test body with the working directory moved into `dir`, restored afterwards.
class ScopedWorkingDir {
 public:
  explicit ScopedWorkingDir(const std::filesystem::path& dir);
  ~ScopedWorkingDir();

 private:
  std::filesystem::path saved_;
};

}  // namespace qx::testing

#endif  // QUENDRIX_TESTS_SUPPORT_TEMP_DIR_H_
