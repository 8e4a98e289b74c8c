// The names inside .DIR records: the form the board stores ("FOO     .ZIP"), the name of the file
// on disk that an entry stands for, and how two stored names are compared.
#ifndef QUENDRIX_HOST_DIR_NAME_H_
#define QUENDRIX_HOST_DIR_NAME_H_

#include <string>
#include <string_view>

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

/// nameOnDisk(dirName) put at `out`, which has room for max(dirName.size(), 12) + 1 bytes (those
/// past the name may be overwritten), in one walk that also tests each of its bytes against
/// `refused`: its length, or npos at the first byte refused. The request list takes every listed
/// entry's name, and so walks each name once.
size_t putNameOnDisk(std::string_view dirName, const ByteTable& refused, char* out);

/// The .DIR form of the list archive's name, as its entry in the list area holds it: the list
/// name upper-cased and padded to 8, ".", the compression.
std::string listEntryName(std::string_view listName, std::string_view compression);

/// A stored name as names are matched: without the blanks at its end, so that an entry written
/// as "FOO     .C  " and one written as "FOO     .C" name the same file.
std::string_view dirNameKey(std::string_view dirName);

}  // namespace qx

#endif  // QUENDRIX_HOST_DIR_NAME_H_
