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
  std::memcpy(&name.head, name.chars.data(), sizeof name.head);
  std::memcpy(&name.tail, name.chars.data() + sizeof name.head, sizeof name.tail);
  name.headLength = sizeof name.head;
}

// A stored name's room as sixteen bytes taken together, the four after it blanks, so that a name
// is made without a look at any byte of it alone.
using Bytes = uint8_t __attribute__((vector_size(16)));
using Words = uint64_t __attribute__((vector_size(16)));
constexpr Bytes kPlaces = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

/// Whether any byte of `mask` (of comparisons, each 0 or all ones) is set.
bool anyOf(Bytes mask) {
  Words halves = reinterpret_cast<Words>(mask);
  return (halves[0] | halves[1]) != 0;
}

/// How many bytes of `blanks` (eight, each all ones for a blank) come before the first blank,
/// when every byte from that one on is a blank too; -1 when a blank stands before a byte that is
/// not one. Without a branch: whether a name fills its room changes from one entry to the next.
int lengthBeforePadding(uint64_t blanks) {
  bool padding = ((blanks << 8) & ~blanks) == 0;
  int first = std::countr_zero(blanks) / 8;
  return padding ? first : -1;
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
    uint64_t base;
    uint32_t extension;
    std::memcpy(&base, storedName.chars.data(), sizeof base);
    std::memcpy(&extension, storedName.chars.data() + sizeof base, sizeof extension);
    Bytes bytes = reinterpret_cast<Bytes>(Words{base, extension | 0x2020202000000000u});
    Bytes inName = kPlaces < static_cast<uint8_t>(storedName.text().size());
    bytes = (bytes & inName) | (' ' & ~inName);
    Words words = reinterpret_cast<Words>(bytes);
    Words blanks = reinterpret_cast<Words>(bytes == ' ');
    int baseLength = lengthBeforePadding(blanks[0]);
    int extensionLength = lengthBeforePadding(blanks[1]);
    if (baseLength >= 0 && extensionLength >= 0) {
      Bytes unsafe = (bytes == '\\') | (bytes == '/') | (bytes == ':') | (bytes == 0);
      Bytes control = (bytes < 0x20) | (bytes == 0x7F);
      Bytes wildcard = (bytes == '*') | (bytes == '?');
      name.byteKinds = 0;
      if (anyOf(unsafe | control | wildcard)) {
        name.byteKinds = static_cast<uint8_t>((anyOf(unsafe) ? name_byte::kUnsafe : 0) |
                                              (anyOf(control) ? name_byte::kControl : 0) |
                                              (anyOf(wildcard) ? name_byte::kWildcard : 0));
      }
      name.head = words[0];
      name.tail = static_cast<uint32_t>(words[1]);
      name.headLength = static_cast<uint8_t>(baseLength);
      std::memcpy(name.chars.data(), &name.head, sizeof name.head);
      std::memcpy(name.chars.data() + baseLength, &name.tail, sizeof name.tail);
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
