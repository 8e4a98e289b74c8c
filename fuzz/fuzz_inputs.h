// The layouts of the fuzz inputs that carry more than one thing (option bytes before a record or a
// .DIR file), and the files an area's directory holds while an input runs. The seed generator and
// the targets both use them, so a seed means to its target what the generator meant.
#ifndef QUENDRIX_FUZZ_FUZZ_INPUTS_H_
#define QUENDRIX_FUZZ_FUZZ_INPUTS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "fuzz_support.h"

namespace qx::fuzz {

// --- .DIR listing: four option bytes, then the .DIR file ------------------------------------

constexpr size_t kListingOptionBytes = 4;

namespace listing_flag {
constexpr uint8_t kConfirmSizes = 0x01;
constexpr uint8_t kUpdateDir = 0x02;
constexpr uint8_t kMakeNewList = 0x04;
constexpr uint8_t kListOffline = 0x08;
constexpr uint8_t kListNonValidated = 0x10;
}  // namespace listing_flag

/// Byte 1 picks detailColumns, byte 2 requestFormat; 'X' and 'N' stand for the other letters.
constexpr std::string_view kDetailColumnLetters = "DSBNX";
constexpr std::string_view kRequestFormatLetters = "CFBN";

struct ListingOptions {
  uint8_t flags = 0;
  uint8_t detailColumns = 0;
  uint8_t requestFormat = 0;
  uint8_t newDays = 0;

  std::string bytes() const {
    return std::string{static_cast<char>(flags), static_cast<char>(detailColumns),
                       static_cast<char>(requestFormat), static_cast<char>(newDays)};
  }
};

// --- area record: option bytes, the record, the underline -----------------------------------

/// Byte 0 bit 0: listPassworded; byte 1: maxDsl; byte 2: the length of arFlags (up to 7), then
/// its letters; then the 132-byte record (cut short: the rest is 0); what follows is the
/// underline pattern.
constexpr size_t kMaxArFlags = 7;

constexpr std::string_view kFuzzDataPath = "DATA\\";
constexpr std::string_view kFuzzSharedDataPath = "SHARED\\";

// --- the files of the area's directory -------------------------------------------------------

/// The area's directory, relative to the input's working directory, as the board stores it.
constexpr std::string_view kAreaDir = "AREA\\";

struct DiskFile {
  std::string_view path;  ///< relative to the input's directory, as on the host
  size_t bytes;
  bool readOnly;
};

/// Names in mixed case as boards copied from DOS disks have them; one file of each size class
/// (under one block, exactly one, several, more than 8 MiB is left out for speed); one read-only;
/// one in a subdirectory and one beside the area, which no name from a data file may reach.
constexpr std::array<DiskFile, 8> kDiskFiles = {{
    {"AREA/clubcalc.zip", 2000, false},
    {"AREA/TREE.COM", 100, false},
    {"AREA/Exact.Bin", 128, false},
    {"AREA/BIG.ARJ", 20000, false},
    {"AREA/LOCKED.ZIP", 600, true},
    {"AREA/NOEXT", 300, false},
    {"AREA/SUB/INNER.ZIP", 500, false},
    {"OUTSIDE.ZIP", 700, false},
}};

/// The length of the file of the area's directory that a name from a data file reaches, or -1:
/// only files directly in the area can be reached (names are matched ignoring case, as the
/// platform does); a read-only file is measured as any other, since measuring writes nothing.
inline int64_t bytesOfAreaFile(std::string_view diskName) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  for (const DiskFile& file : kDiskFiles) {
    std::string_view path = file.path;
    if (path.substr(0, 5) != "AREA/" || path.find('/', 5) != std::string_view::npos) continue;
    std::string_view name = path.substr(5);
    if (name.size() != diskName.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i) same = upper(name[i]) == upper(diskName[i]);
    if (same) return static_cast<int64_t>(file.bytes);
  }
  return -1;
}

inline void layOutAreaFiles(const fs::path& root) {
  for (const DiskFile& file : kDiskFiles) {
    fs::path path = root / std::string(file.path);
    fs::create_directories(path.parent_path());
    writeBytes(path, std::string(file.bytes, 'q'));
    if (file.readOnly)
      fs::permissions(path,
                      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
  }
}

}  // namespace qx::fuzz

#endif  // QUENDRIX_FUZZ_FUZZ_INPUTS_H_
