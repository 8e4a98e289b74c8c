// Configuration files for tests.
#include "support/config_file.h"

#include "board/board_writer.h"

namespace qx::testing {

std::string ConfigFile::text() const {
  std::string text;
  // The last line gets its CR LF too, so 22 lines give 22 line ends, empty lines included.
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

void ConfigFile::write(const std::string& hostPath) const { board::writeFile(hostPath, text()); }

}  // namespace qx::testing
