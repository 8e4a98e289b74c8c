// The PATH search is done here rather than through the shell's `command -v`, so that a test that
// hides a tool by narrowing PATH sees the same answer as the program runs it would start.
#include "support/needed_tool.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace qx::testing {

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string_view dirs(path);
  namespace fs = std::filesystem;
  while (true) {
    size_t colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    std::error_code ignored;
    fs::path candidate = fs::path(dir.empty() ? "." : std::string(dir)) / program;
    fs::file_status status = fs::status(candidate, ignored);
    if (fs::is_regular_file(status) &&
        (status.permissions() & (fs::perms::owner_exec | fs::perms::group_exec |
                                 fs::perms::others_exec)) != fs::perms::none)
      return true;
    if (colon == std::string_view::npos) return false;
    dirs.remove_prefix(colon + 1);
  }
}

bool underContinuousIntegration() {
  const char* ci = std::getenv("CI");
  if (ci == nullptr) return false;
  std::string_view value(ci);
  return !value.empty() && value != "0" && value != "false";
}

}  // namespace qx::testing
