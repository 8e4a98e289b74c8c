// The .DIR name form. Every unit that turns a stored name into a file, or compares two stored
// names, goes through here, so that the import, the listing and the board agree on which file an
// entry names.
#include "host/dir_name.h"

#include <algorithm>

#include "platform/dos_case.h"

namespace qx {

namespace {

constexpr size_t kBaseWidth = 8;
constexpr size_t kExtensionWidth = 4;
constexpr ByteTable kNothingRefused{};

}  // namespace

std::string toDirName(std::string_view nameField) {
  std::string name = asciiUpper(nameField);
  size_t lastSeparator = name.find_last_of("\\:");
  if (lastSeparator != std::string::npos) name.erase(0, lastSeparator + 1);
  size_t dot = name.find('.');
  std::string base = name.substr(0, std::min({dot, name.size(), kBaseWidth}));
  std::string extension = dot == std::string::npos ? "" : name.substr(dot, kExtensionWidth);
  extension.erase(extension.find_last_not_of(' ') + 1);
  base.resize(kBaseWidth, ' ');
  return base + extension;
}

std::string nameOnDisk(std::string_view dirName) {
  std::string name(dirName.size(), ' ');
  name.resize(putNameOnDisk(dirName, kNothingRefused, name.data()));
  return name;
}

size_t putNameOnDisk(std::string_view dirName, const ByteTable& refused, char* out) {
  size_t length = 0;
  for (char c : dirName) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == ' ') continue;
    if (refused[byte]) return std::string_view::npos;
    out[length++] = c;
  }
  return length;
}

std::string listEntryName(std::string_view listName, std::string_view compression) {
  std::string name = asciiUpper(listName);
  if (name.size() < kBaseWidth) name.resize(kBaseWidth, ' ');
  name += '.';
  name += compression;
  return name;
}

std::string_view dirNameKey(std::string_view dirName) {
  size_t end = dirName.find_last_not_of(' ');
  return dirName.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

}  // namespace qx
