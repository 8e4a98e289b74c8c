// The names inside .DIR records: the form the board stores ("FOO     .ZIP"), the name of the file
// on disk that an entry stands for, and how two stored names are compared.
#ifndef QUENDRIX_HOST_DIR_NAME_H_
#define QUENDRIX_HOST_DIR_NAME_H_

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "host/counted_field.h"
#include "platform/dos_path.h"

namespace qx {

/// The .DIR form of a Files.BBS name field: upper case, drive and directories dropped, the base
/// padded to 8 and the extension (dot included) cut to 4. Blanks that followed the name in the
/// field are not part of the extension: "FOO.C" gives "FOO     .C", as the board writes it.
std::string toDirName(std::string_view nameField);

/// The name of the file an entry stands for, in its area's directory: every blank removed, the
/// padding and any blank inside alike. The listing, the size check, the request list and the
/// import all open this one name.
std::string nameOnDisk(std::string_view dirName);

/// The kinds of byte that the users of a name on disk refuse, one bit each.
namespace name_byte {
constexpr uint8_t kUnsafe = 1;    ///< those of kUnsafeDataNameBytes: the name reaches elsewhere
constexpr uint8_t kControl = 2;   ///< 0x00 to 0x1F and 0x7F
constexpr uint8_t kWildcard = 4;  ///< '*' and '?'
}  // namespace name_byte

/// The room of a stored name in a .DIR record.
constexpr size_t kStoredNameBytes = 12;

/// The name on disk of an entry's stored name, put in place once for every user of it, with the
/// kinds of byte it holds, so that none of them walks the name again to refuse it.
struct NameOnDisk {
  /// A stored name's bytes, and one more that the walk may write past the name.
  std::array<char, kStoredNameBytes + 1> chars{};
  uint8_t length = 0;
  uint8_t byteKinds = 0;  ///< the name_byte bits of its bytes, or-ed

  std::string_view text() const { return {chars.data(), length}; }
  bool holds(uint8_t kinds) const { return (byteKinds & kinds) != 0; }
  /// isSafeDataName(text()).
  bool isSafe() const { return !holds(name_byte::kUnsafe) && !isReservedDataName(text()); }
};

/// What putNameOnDiskAt put.
struct PutName {
  uint8_t length = 0;
  uint8_t byteKinds = 0;  ///< the name_byte bits of its bytes, or-ed
};

/// nameOnDisk of the stored name encoded at `storedName` (its length byte, then its room of
/// kStoredNameBytes) put at `out`, which has room for a stored name's bytes and one more, in
/// pieces of known size: the request list puts each name straight into its line.
PutName putNameOnDiskAt(const uint8_t* storedName, char* out);

/// putNameOnDiskAt into `name`: every listed entry's name that is asked for goes through here.
void putNameOnDisk(const uint8_t* storedName, NameOnDisk& name);

/// The .DIR form of the list archive's name, as its entry in the list area holds it: the list
/// name upper-cased and padded to 8, ".", the compression.
std::string listEntryName(std::string_view listName, std::string_view compression);

/// A stored name as names are matched: without the blanks at its end, so that an entry written
/// as "FOO     .C  " and one written as "FOO     .C" name the same file.
std::string_view dirNameKey(std::string_view dirName);

}  // namespace qx

#endif  // QUENDRIX_HOST_DIR_NAME_H_
