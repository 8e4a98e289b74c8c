// The .DIR name form. Every unit that turns a stored name into a file, or compares two stored
// names, goes through here, so that the import, the listing and the board agree on which file an
// entry names.
#include "host/dir_name.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/dos_case.h"

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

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

/// putNameOnDiskAt for any name, a byte at a time. Apart, and out of the way: hardly a name needs
/// it.
[[gnu::noinline, gnu::cold]] PutName putByteByByte(std::string_view dirName, char* out) {
  uint8_t kinds = 0;
  for (char c : dirName) kinds |= kByteKinds[static_cast<unsigned char>(c)];
  return {static_cast<uint8_t>(putWithoutBlanks(dirName, out)), kinds};
}

#if defined(__SSE2__) && defined(__x86_64__)
/// kInName[length]: all ones on the first `length` of the sixteen places a stored name is looked
/// at in, whose rest are then taken for blanks.
constexpr auto kInName = [] {
  std::array<std::array<uint8_t, 16>, kStoredNameBytes + 1> masks{};
  for (size_t length = 0; length < masks.size(); ++length)
    for (size_t place = 0; place < length; ++place) masks[length][place] = 0xFF;
  return masks;
}();
#endif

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
    uint8_t encoded[kStoredNameBytes + 1];
    stored.encode(encoded);
    NameOnDisk name;
    putNameOnDisk(encoded, name);
    return std::string(name.text());
  }
  std::string name(dirName.size() + 1, ' ');
  name.resize(putWithoutBlanks(dirName, name.data()));
  return name;
}

PutName putNameOnDiskAt(const uint8_t* storedName, char* out) {
  const std::string_view text = CountedField<kStoredNameBytes>::textAt(storedName);
  // Nearly every stored name is a base of eight bytes and an extension of up to four (its dot
  // included), each padded with blanks at its end, and holds no byte of any kind: two copies of
  // known size then make the name, the extension's overwriting the base's padding. The name's
  // room is looked at as sixteen bytes at once, the places past its text taken for blanks, so
  // that no byte of it is looked at alone, and no branch taken on where its blanks stand.
#if defined(__SSE2__) && defined(__x86_64__)
  uint64_t base;
  uint32_t extension;
  std::memcpy(&base, text.data(), sizeof base);
  std::memcpy(&extension, text.data() + sizeof base, sizeof extension);
  const __m128i inName =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(kInName[text.size()].data()));
  const __m128i blank = _mm_set1_epi8(' ');
  __m128i bytes = _mm_set_epi64x(extension, static_cast<int64_t>(base));
  bytes = _mm_or_si128(_mm_and_si128(bytes, inName), _mm_andnot_si128(inName, blank));
  auto each = [&bytes](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
  __m128i control = _mm_or_si128(
      _mm_cmpeq_epi8(_mm_subs_epu8(bytes, _mm_set1_epi8(0x1F)), _mm_setzero_si128()), each(0x7F));
  __m128i special = _mm_or_si128(
      _mm_or_si128(control, _mm_or_si128(each('*'), each('?'))),
      _mm_or_si128(each('\\'), _mm_or_si128(each('/'), each(':'))));
  // One bit a place: the blanks, and the bytes of any kind.
  auto blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, blank)));
  auto specials = static_cast<unsigned>(_mm_movemask_epi8(special));
  // A blank before a byte that is not one, in the base (places 0 to 7) or in the extension.
  unsigned inner = (blanks << 1) & ~blanks & 0xFEFEu;
  if ((inner | specials) == 0) {
    int baseLength = std::countr_zero((blanks & 0xFFu) | 0x100u);
    // Places 12 to 15 are blanks: the extension is at most four.
    int extensionLength = std::countr_zero(blanks >> 8);
    auto head = static_cast<uint64_t>(_mm_cvtsi128_si64(bytes));
    auto tail = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 8)));
    std::memcpy(out, &head, sizeof head);
    std::memcpy(out + baseLength, &tail, sizeof tail);
    return {static_cast<uint8_t>(baseLength + extensionLength), 0};
  }
#endif
  return putByteByByte(text, out);
}

void putNameOnDisk(const uint8_t* storedName, NameOnDisk& name) {
  PutName put = putNameOnDiskAt(storedName, name.chars.data());
  name.length = put.length;
  name.byteKinds = put.byteKinds;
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
