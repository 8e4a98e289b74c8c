// Expected files: a mismatch names the first line that differs, shown with its control bytes.
#include "support/golden_files.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/file_text.h"

namespace qx::testing {

namespace {

std::string visible(const std::string& line) {
  std::string shown;
  // The bytes are taken unsigned so that 0xDB prints as \xDB; as a negative char it would widen to
  // FFFFFFDB.
  for (unsigned char c : line) {
    if (c == '\r')
      shown += "\\r";
    else if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

}  // namespace

::testing::AssertionResult matchesExpected(const std::string& caseName, const std::string& name,
                                           const std::filesystem::path& actualPath) {
  std::filesystem::path expectedPath =
      std::filesystem::path(QUENDRIX_SOURCE_DIR) / "tests" / "e2e" / "expected" / caseName / name;
  // Checked ahead of the update branch: a missing file reads as empty text, which would otherwise
  // overwrite the expected file.
  if (!std::filesystem::exists(actualPath))
    return ::testing::AssertionFailure() << actualPath << " was not written";
  std::string actual = fileText(actualPath);
  const char* update = std::getenv("QUENDRIX_UPDATE_EXPECTED");
  if (update != nullptr && std::string(update) == "1") {
    std::filesystem::create_directories(expectedPath.parent_path());
    std::ofstream(expectedPath, std::ios::binary) << actual;
    return ::testing::AssertionSuccess();
  }
  if (!std::filesystem::exists(expectedPath))
    return ::testing::AssertionFailure() << "no expected file " << expectedPath;
  std::string expected = fileText(expectedPath);
  // Equality of all bytes decides the result; the loop below only finds the line to name.
  if (actual == expected) return ::testing::AssertionSuccess();

  std::istringstream a(actual), e(expected);
  std::string actualLine, expectedLine;
  for (int line = 1;; ++line) {
    // Both sides are read before either is tested, so the shorter one shows as <end>. getline
    // drops the LF but keeps the CR, so CR LF against a bare LF counts as a difference and shows
    // as \r.
    bool moreA = static_cast<bool>(std::getline(a, actualLine));
    bool moreE = static_cast<bool>(std::getline(e, expectedLine));
    if (!moreA && !moreE) break;
    if (!moreA || !moreE || actualLine != expectedLine) {
      return ::testing::AssertionFailure()
             << name << " of " << caseName << " differs at line " << line << "\n  expected: "
             << (moreE ? visible(expectedLine) : "<end>")
             << "\n  actual:   " << (moreA ? visible(actualLine) : "<end>");
    }
  }
  // Reached when the lines agree but the bytes do not, as with "a\n" against "a": both yield the
  // one line "a", and only the final LF differs.
  return ::testing::AssertionFailure() << name << " of " << caseName << " differs in its last bytes";
}

}  // namespace qx::testing
