// The .DIR name form. Every unit that turns a stored name into a file, or compares two stored
// names, goes through here, so that the import, the listing and the board agree on which file an
// entry names.
#include "host/dir_name.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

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
  std::string name(std::max(dirName.size(), kStoredNameBytes) + 1, ' ');
  name.resize(putNameOnDisk(dirName, kNothingRefused, name.data()));
  return name;
}

namespace {

/// One bit (the high bit of its byte) for each blank among the `Bytes` bytes of `word`.
template <typename Word>
Word blankBits(Word word) {
  constexpr Word kOnes = static_cast<Word>(~Word{0}) / 0xFF;
  constexpr Word kLow7 = kOnes * 0x7F;
  Word zeroed = word ^ (kOnes * ' ');  // a blank becomes a zero byte
  return static_cast<Word>(~(((zeroed & kLow7) + kLow7) | zeroed) & (kOnes * 0x80));
}

/// How many bytes of `word` come before its first blank, when every byte from that one on is a
/// blank too; -1 when a blank stands before a byte that is not one. Without a branch: whether a
/// name fills its room changes from one entry to the next.
template <typename Word>
int lengthBeforePadding(Word word) {
  Word blanks = blankBits(word);
  // Padding: each blank is followed by a blank, up to the end of the word.
  bool padding = (static_cast<Word>(blanks << 8) & ~blanks) == 0;
  int first = std::countr_zero(blanks) / 8;
  return padding ? first : -1;
}

}  // namespace

size_t putNameOnDisk(std::string_view dirName, const ByteTable& refused, char* out) {
  // Nearly every stored name is a base of eight bytes and an extension of up to four (its dot
  // included), each padded with blanks at its end: two copies of known size then make the name,
  // the extension's overwriting the base's padding. A blank is never a byte refused, so every
  // byte can be tested, the padding included.
  size_t size = dirName.size();
  if (std::endian::native == std::endian::little && size >= kBaseWidth &&
      size <= kStoredNameBytes && !refused[' ']) {
    uint64_t base;
    std::memcpy(&base, dirName.data(), sizeof base);
    // The extension's bytes are the last four of the name moved down to their place, with
    // blanks where a shorter extension has none.
    uint32_t lastFour;
    std::memcpy(&lastFour, dirName.data() + size - 4, sizeof lastFour);
    const unsigned missing = static_cast<unsigned>(kStoredNameBytes - size);
    uint64_t wide = (uint64_t{lastFour} >> (8 * missing)) | (0x2020202000000000ull >> (8 * missing));
    uint32_t extension = static_cast<uint32_t>(wide);
    int baseLength = lengthBeforePadding(base);
    int extensionLength = lengthBeforePadding(extension);
    if (baseLength >= 0 && extensionLength >= 0) {
      unsigned char bytes[kStoredNameBytes];
      std::memcpy(bytes, &base, sizeof base);
      std::memcpy(bytes + sizeof base, &extension, sizeof extension);
      bool anyRefused = false;
#pragma GCC unroll 12
      for (unsigned char byte : bytes) anyRefused |= refused[byte];
      if (anyRefused) return std::string_view::npos;
      std::memcpy(out, &base, sizeof base);
      std::memcpy(out + baseLength, &extension, sizeof extension);
      return static_cast<size_t>(baseLength + extensionLength);
    }
  }
  // Any other name without a branch on each byte: the blanks of stored names stand anywhere from the second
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
