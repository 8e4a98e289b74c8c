// DOS paths on the host: drive letters mapped by QUENDRIX_DRIVES, '\' and '/' as separators, and
// each component matched ignoring case, as a board copied from DOS disks needs.
#ifndef QUENDRIX_PLATFORM_DOS_PATH_H_
#define QUENDRIX_PLATFORM_DOS_PATH_H_

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

/// A DOS path mapped onto the host. `error` is 0 or the DOS error number that any operation on the
/// path must fail with (15 for an unmapped drive).
struct HostPath {
  std::string path;
  int error = 0;
};

/// Maps a DOS path to the host path that names the same file. `X:` at the start is looked up in the
/// drive map; a leading separator is the host root; anything else is relative to the working
/// directory. Every component is taken as written when it exists, else the first entry of its
/// directory (in byte order) equal to it ignoring ASCII case, else as written: so creating a file
/// whose name matches an existing entry ignoring case replaces that entry.
HostPath toHostPath(std::string_view dosPath);

/// False for a file name taken from a board's data file that must never be opened: one holding
/// '\', '/' or ':', and "." or "..". Such a name would reach outside the area's directory.
bool isSafeDataName(std::string_view name);

/// A yes or no for each byte value.
using ByteTable = std::array<bool, 256>;

/// isSafeDataName in its two halves, for a caller that tests each byte of a name while it walks
/// the name for another reason: the bytes no safe name holds ('\', '/', ':' and NUL)...
inline constexpr ByteTable kUnsafeDataNameBytes = [] {
  ByteTable unsafe{};
  for (unsigned char c : {'\\', '/', ':', '\0'}) unsafe[c] = true;
  return unsafe;
}();
/// ...and the names that are unsafe whatever their bytes: "", "." and "..". Inline: the request
/// list asks it of every listed name.
inline bool isReservedDataName(std::string_view name) {
  return name.size() <= 2 && (name.empty() || name == "." || name == "..");
}

/// Every entry of the directory of `dosPath` whose name equals its last component ignoring case,
/// as DOS paths (the directory as written, the name as on disk), in byte order: the files a
/// DOS program would take for that one name.
std::vector<std::string> caseVariants(std::string_view dosPath);

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_DOS_PATH_H_
