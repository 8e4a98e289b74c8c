// The .DIR name form. Every unit that turns a stored name into a file, or compares two stored
// names, goes through here, so that the import, the listing and the board agree on which file an
// entry names.
#include "host/dir_name.h"

#include <algorithm>

#include "platform/dos_case.h"

namespace qx {

namespace {

constexpr size_t kBaseWidth = 8;
constexpr size_t kStoredNameBytes = 12;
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
  std::string name(dirName.size() + 1, ' ');
  name.resize(putNameOnDisk(dirName, kNothingRefused, name.data()));
  return name;
}

size_t putNameOnDisk(std::string_view dirName, const ByteTable& refused, char* out) {
  // Without a branch on each byte: the blanks of stored names stand anywhere from the second
  // byte to the ninth, and a guess at each would go wrong on most names. The name is taken in
  // pieces of a stored name's size, each walked over all its places so that the walk has no
  // end to guess either: past the name's end its last byte is read again and skipped as a blank
  // is. Every byte is put, and one skipped is overwritten by the next.
  size_t length = 0;
  bool anyRefused = false;
  for (size_t from = 0; from < dirName.size(); from += kStoredNameBytes) {
    const char* piece = dirName.data() + from;
    size_t last = std::min(kStoredNameBytes, dirName.size() - from) - 1;
#pragma GCC unroll 12
    for (size_t i = 0; i < kStoredNameBytes; ++i) {
      char c = piece[std::min(i, last)];
      auto byte = static_cast<unsigned char>(c);
      bool skipped = (byte == ' ') | (i > last);
      out[length] = c;
      length += !skipped;
      anyRefused |= refused[byte] & !skipped;
    }
  }
  return anyRefused ? std::string_view::npos : length;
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
