// A file read whole, as the tests compare files: its bytes as they are, and no error of its own
// where the file is not there (yet), so that the test's own assertion says what is wrong.
#ifndef QUENDRIX_TESTS_SUPPORT_FILE_TEXT_H_
#define QUENDRIX_TESTS_SUPPORT_FILE_TEXT_H_

#include <filesystem>
#include <string>

namespace qx::testing {

/// The bytes of the file at `path`; empty where there is no file to read.
std::string fileText(const std::filesystem::path& path);

}  // namespace qx::testing

#endif  // QUENDRIX_TESTS_SUPPORT_FILE_TEXT_H_
