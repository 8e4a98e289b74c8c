// Whole-file reads through a string stream, binary so that CR LF line ends stay as written.
#include "support/file_text.h"

#include <fstream>
#include <sstream>

namespace qx::testing {

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace qx::testing
