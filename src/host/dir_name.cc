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
constexpr size_t kExtensionWidth = 4;

/// The name_byte kinds of each byte value.
constexpr std::array<uint8_t, 256> kByteKinds = [] {
  std::array<uint8_t, 256> kinds{};
  for (size_t byte = 0; byte < kinds.size(); ++byte) {
    if (kUnsafeDataNameBytes[byte]) kinds[byte] |= name_byte::kUnsafe;
    if (byte < 0x20 || byte == 0x7F) kinds[byte] |= name_byte::kControl;
    if (byte == '*' || byte == '?') kinds[byte] |= name_byte::kWildcard;
  }
  return kinds;
}();

/// The name on disk put at `out`, which has room for dirName.size() + 1 bytes; its length.
size_t putWithoutBlanks(std::string_view dirName, char* out) {
  // Without a branch on each byte: the blanks of stored names stand anywhere from the second
  // byte to the ninth, and a guess at each would go wrong on most names. The name is taken in
  // pieces of a stored name's size, each walked over all its places so that the walk has no
  // end to guess either: past the name's end its last byte is read again and skipped as a blank
  // is. Every byte is put, and one skipped is overwritten by the next.
  size_t length = 0;
  for (size_t from = 0; from < dirName.size(); from += kStoredNameBytes) {
    const char* piece = dirName.data() + from;
    size_t last = std::min(kStoredNameBytes, dirName.size() - from) - 1;
#pragma GCC unroll 12
    for (size_t i = 0; i < kStoredNameBytes; ++i) {
      char c = piece[std::min(i, last)];
      bool skipped = (c == ' ') | (i > last);
      out[length] = c;
      length += !skipped;
    }
  }
  return length;
}

/// putNameOnDisk for any name, a byte at a time.
void putByteByByte(std::string_view dirName, NameOnDisk& name) {
  uint8_t kinds = 0;
  for (char c : dirName) kinds |= kByteKinds[static_cast<unsigned char>(c)];
  name.byteKinds = kinds;
  name.length = static_cast<uint8_t>(putWithoutBlanks(dirName, name.chars.data()));
}

/// `word` with its bytes from the `count`th on (the first in the low bits) made blanks.
template <typename Word>
Word keepBytes(Word word, size_t count) {
  constexpr Word kBlanks = static_cast<Word>(~Word{0}) / 0xFF * ' ';
  Word kept = count >= sizeof(Word) ? static_cast<Word>(~Word{0})
                                    : static_cast<Word>((Word{1} << (8 * count)) - 1);
  return static_cast<Word>((word & kept) | (kBlanks & ~kept));
}

/// One bit (the high bit of its byte) for each blank among the bytes of `word`.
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

/// The name_byte kinds of the bytes of `word`.
template <typename Word>
uint8_t kindsOfBytes(Word word) {
  uint8_t kinds = 0;
#pragma GCC unroll 8
  for (size_t i = 0; i < sizeof(Word); ++i) kinds |= kByteKinds[(word >> (8 * i)) & 0xFF];
  return kinds;
}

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
  if (dirName.size() <= kStoredNameBytes) {
    CountedField<kStoredNameBytes> stored;
    stored.assign(dirName);
    NameOnDisk name;
    putNameOnDisk(stored, name);
    return std::string(name.text());
  }
  std::string name(dirName.size() + 1, ' ');
  name.resize(putWithoutBlanks(dirName, name.data()));
  return name;
}

void putNameOnDisk(const CountedField<kStoredNameBytes>& storedName, NameOnDisk& name) {
  // Nearly every stored name is a base of eight bytes and an extension of up to four (its dot
  // included), each padded with blanks at its end: two copies of known size then make the name,
  // the extension's overwriting the base's padding. The bytes of the room past the name are
  // taken for blanks, which are of no kind.
  if constexpr (std::endian::native == std::endian::little) {
    size_t size = storedName.text().size();
    uint64_t base;
    uint32_t extension;
    std::memcpy(&base, storedName.chars.data(), sizeof base);
    std::memcpy(&extension, storedName.chars.data() + sizeof base, sizeof extension);
    base = keepBytes(base, size);
    extension = keepBytes(extension, size > sizeof base ? size - sizeof base : 0);
    int baseLength = lengthBeforePadding(base);
    int extensionLength = lengthBeforePadding(extension);
    if (baseLength >= 0 && extensionLength >= 0) {
      name.byteKinds = kindsOfBytes(base) | kindsOfBytes(extension);
      std::memcpy(name.chars.data(), &base, sizeof base);
      std::memcpy(name.chars.data() + baseLength, &extension, sizeof extension);
      name.length = static_cast<uint8_t>(baseLength + extensionLength);
      return;
    }
  }
  putByteByByte(storedName.text(), name);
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
