// The .DIR form of a Files.BBS name field, on any bytes: upper case, no drive or directory left,
// a base of exactly 8 and an extension of at most 4 that starts with its dot. And the name on disk
// of a stored name, as the listing puts it in place: nameOnDisk's, with the kinds of its bytes.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "host/dir_name.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qx::fuzz;
  // The import hands over the first 12 characters of a line; longer fields are tried as well,
  // since the function takes any text.
  std::string_view field = asText(data, size);
  std::string name = qx::toDirName(field);

  require(name.size() >= 8 && name.size() <= 12, "8 to 12 characters");
  for (char c : name) require(!(c >= 'a' && c <= 'z'), "no lower-case letter");
  require(name.find_first_of("\\:") == std::string::npos, "no drive or directory left");
  std::string_view extension = std::string_view(name).substr(8);
  require(extension.empty() || extension.front() == '.', "the extension starts with its dot");
  std::string_view base = std::string_view(name).substr(0, 8);
  require(base.find('.') == std::string_view::npos, "the base holds no dot");

  // The last part of the field, upper-cased, gives the same name: drive and directories are only
  // dropped, never read.
  size_t cut = field.find_last_of("\\:");
  if (cut != std::string_view::npos)
    require(qx::toDirName(field.substr(cut + 1)) == name, "only the last part counts");
  // The form is settled: applied to its own result, padding blanks included, it changes nothing.
  require(qx::toDirName(name) == name, "the .DIR form of a .DIR-form name is itself");

  // The input as a stored name's length byte and room, whatever the room holds past the length.
  if (size > 0) {
    qx::CountedField<qx::kStoredNameBytes> stored;
    stored.length = data[0];
    std::memcpy(stored.chars.data(), data + 1, std::min(size - 1, stored.chars.size()));
    uint8_t encoded[qx::kStoredNameBytes + 1];
    stored.encode(encoded);
    qx::NameOnDisk onDisk;
    qx::putNameOnDisk(encoded, onDisk);
    // The name on disk is the stored text without its blanks, wherever they stand.
    std::string withoutBlanks;
    for (char c : stored.text())
      if (c != ' ') withoutBlanks += c;
    require(onDisk.text() == withoutBlanks, "the name put is the text without its blanks");
    char put[qx::kStoredNameBytes + 1];
    require(std::string_view(put, qx::putNameOnDiskAt(encoded, put).length) == withoutBlanks,
            "the name is put whole");
    uint8_t kinds = 0;
    for (char c : stored.text()) {
      auto byte = static_cast<unsigned char>(c);
      if (byte == '\\' || byte == '/' || byte == ':' || byte == 0) kinds |= qx::name_byte::kUnsafe;
      if (byte < 0x20 || byte == 0x7F) kinds |= qx::name_byte::kControl;
      if (byte == '*' || byte == '?') kinds |= qx::name_byte::kWildcard;
    }
    require(onDisk.byteKinds == kinds, "the kinds are those of the name's bytes");
    require(onDisk.isSafe() == qx::isSafeDataName(onDisk.text()), "a safe name is one to open");
  }
  return 0;
}
