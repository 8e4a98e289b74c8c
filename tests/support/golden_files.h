// Expected output files kept in the repository, compared byte for byte with what a run wrote.
// With QUENDRIX_UPDATE_EXPECTED=1 in the environment the files are written instead, for review.
#ifndef QUENDRIX_TESTS_SUPPORT_GOLDEN_FILES_H_
#define QUENDRIX_TESTS_SUPPORT_GOLDEN_FILES_H_

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace qx::testing {

/// The expected file `name` of case `caseName` (tests/e2e/expected/CASE/NAME) against `actualPath`.
::testing::AssertionResult matchesExpected(const std::string& caseName, const std::string& name,
                                           const std::filesystem::path& actualPath);

}  // namespace qx::testing

#endif  // QUENDRIX_TESTS_SUPPORT_GOLDEN_FILES_H_
