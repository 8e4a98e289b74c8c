// DOS paths on a POSIX host. Boards copied from DOS disks mix the case of their names while the
// host compares names exactly, so every component is matched ignoring case when the name as
// written does not exist. Listings of the directories searched that way are remembered (checked
// against the directory's identity and modification time), so confirming the sizes of a large
// area does not read its directory once per entry.
#include "platform/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>

#include "platform/dos_case.h"
#include "platform/dos_error.h"
#include "platform/host_lookup_posix.h"

namespace qx {

namespace {

/// Beyond this many directories the remembered listings are dropped and gathered afresh.
constexpr size_t kMaxListings = 64;

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isDriveLetter(char c) { return asciiUpper(c) >= 'A' && asciiUpper(c) <= 'Z'; }

/// The host directory of a drive letter in QUENDRIX_DRIVES ("C=/srv/bbs/c;D=/mnt/cdrom"), or
/// false when the drive is not mapped.
bool mappedDrive(char letter, std::string& directory) {
  const char* map = std::getenv("QUENDRIX_DRIVES");
  if (!map) return false;
  std::string_view entries(map);
  while (!entries.empty()) {
    size_t end = entries.find(';');
    std::string_view entry = entries.substr(0, end);
    entries = end == std::string_view::npos ? std::string_view() : entries.substr(end + 1);
    if (entry.size() >= 2 && entry[1] == '=' && asciiUpper(entry[0]) == asciiUpper(letter)) {
      directory = std::string(entry.substr(2));
      return true;
    }
  }
  return false;
}

struct Listing {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  /// Lower-cased name to the entry that carries it, the first in byte order among case variants.
  std::unordered_map<std::string, std::string> entries;
};

std::unordered_map<std::string, Listing>& listings() {
  static std::unordered_map<std::string, Listing> cache;
  return cache;
}

bool sameState(const Listing& listing, const struct stat& info) {
  return listing.device == info.st_dev && listing.inode == info.st_ino &&
         listing.modified.tv_sec == info.st_mtim.tv_sec &&
         listing.modified.tv_nsec == info.st_mtim.tv_nsec;
}

/// The listing of `directory`, read afresh when the directory changed; nullptr when it cannot be
/// read.
const Listing* listingOf(const std::string& directory) {
  struct stat info {};
  if (stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return nullptr;
  auto& cache = listings();
  auto found = cache.find(directory);
  if (found != cache.end() && sameState(found->second, info)) return &found->second;

  DIR* stream = opendir(directory.c_str());
  if (!stream) return nullptr;
  Listing listing;
  listing.device = info.st_dev;
  listing.inode = info.st_ino;
  listing.modified = info.st_mtim;
  while (dirent* entry = readdir(stream)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    auto [slot, added] = listing.entries.try_emplace(asciiUpper(name), name);
    if (!added && name < slot->second) slot->second = name;
  }
  closedir(stream);
  if (cache.size() >= kMaxListings) cache.clear();
  return &(cache[directory] = std::move(listing));
}

std::string joined(const std::string& directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  if (directory.back() == '/') return directory + std::string(name);
  return directory + "/" + std::string(name);
}

bool entryExists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

/// Takes the next component off `rest` (separators run together count as one); empty at the end.
std::string_view nextComponent(std::string_view& rest) {
  std::string_view component;
  while (component.empty() && !rest.empty()) {
    size_t end = 0;
    while (end < rest.size() && !isSeparator(rest[end])) ++end;
    component = rest.substr(0, end);
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
  }
  return component;
}

/// `written` followed by every component of `rest` as written, or empty when one of them is a
/// "." or ".." step, which a look at each component might resolve otherwise.
std::string joinedAsWritten(std::string written, std::string_view rest) {
  // Built in one string, as joined() would build it a component at a time: every .DIR file of
  // a board is opened by this path first.
  written.reserve(written.size() + rest.size() + 1);
  while (!rest.empty()) {
    std::string_view component = nextComponent(rest);
    if (component.empty()) break;
    if (component == "." || component == "..") return std::string();
    if (!written.empty() && written.back() != '/') written += '/';
    written += component;
  }
  return written;
}

/// The path with every component as written, when that names an entry; else empty. Most paths of
/// a board exist just as written, and one look at the whole path spares one per component.
std::string existingAsWritten(std::string written, std::string_view rest) {
  written = joinedAsWritten(std::move(written), rest);
  return !written.empty() && entryExists(written) ? written : std::string();
}

/// The host directory a path starts from: a mapped drive's, the root, or none (the working
/// directory); `rest` loses the drive. False for a drive the map does not name.
bool startOf(std::string_view& rest, std::string& start) {
  if (rest.size() >= 2 && rest[1] == ':' && isDriveLetter(rest[0])) {
    if (!mappedDrive(rest[0], start)) return false;
    if (start.empty()) start = "/";
    rest.remove_prefix(2);
  } else if (!rest.empty() && isSeparator(rest.front())) {
    start = "/";
  }
  return true;
}

}  // namespace

std::string pathAsWritten(std::string_view dosPath) {
  if (dosPath.empty() || isSeparator(dosPath.back()) ||
      dosPath.find('\0') != std::string_view::npos)
    return std::string();
  std::string start;
  if (!startOf(dosPath, start)) return std::string();
  return joinedAsWritten(std::move(start), dosPath);
}

void forgetDirectoryListings() { listings().clear(); }

const std::string* caseVariantIn(const std::string& directory, std::string_view name) {
  const Listing* listing = listingOf(directory);
  if (!listing) return nullptr;
  auto found = listing->entries.find(asciiUpper(name));
  return found == listing->entries.end() ? nullptr : &found->second;
}

int dosErrorOnPath(int hostErrno, const std::string& hostPath) {
  if (hostErrno != ENOENT) return dosErrorFromErrno(hostErrno);
  std::string parent = std::filesystem::path(hostPath).parent_path().string();
  if (parent.empty()) return kFileNotFound;
  struct stat info {};
  if (stat(parent.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return kPathNotFound;
  return kFileNotFound;
}

bool trustedOwner(uid_t owner) { return owner == 0 || owner == geteuid(); }

HostPath toHostPath(std::string_view dosPath) {
  // A NUL would end the name early at the host's interface and name another file.
  if (dosPath.find('\0') != std::string_view::npos) return {std::string(), kPathNotFound};

  std::string resolved;
  std::string_view rest = dosPath;
  bool onDrive = rest.size() >= 2 && rest[1] == ':' && isDriveLetter(rest[0]);
  if (!startOf(rest, resolved)) return {std::string(), kInvalidDrive};
  // A path on a drive never leaves the drive's host directory: there "." and ".." are taken as
  // DOS takes them, by the text of the path, and ".." at the drive's root stays at the root.
  const size_t driveRoot = resolved.size();

  std::string asWritten = existingAsWritten(resolved, rest);
  if (!asWritten.empty()) {
    resolved = std::move(asWritten);
    rest = std::string_view();
  }
  // The length `resolved` had before its first component that does not exist, or npos.
  size_t missingFrom = std::string::npos;
  while (!rest.empty()) {
    std::string_view component = nextComponent(rest);
    if (component.empty()) break;

    if (onDrive && (component == "." || component == "..")) {
      if (component == ".." && resolved.size() > driveRoot)
        resolved.resize(std::max(resolved.rfind('/'), driveRoot));
      if (missingFrom != std::string::npos && resolved.size() <= missingFrom)
        missingFrom = std::string::npos;
      continue;
    }
    bool missing = missingFrom != std::string::npos;
    std::string candidate = joined(resolved, component);
    if (missing || component == "." || component == ".." || entryExists(candidate)) {
      resolved = std::move(candidate);
      continue;
    }
    const std::string* variant = caseVariantIn(resolved.empty() ? "." : resolved, component);
    if (variant) {
      resolved = joined(resolved, *variant);
    } else {
      // Nothing below a missing component can exist: the rest is taken as written.
      missingFrom = resolved.size();
      resolved = std::move(candidate);
    }
  }
  if (!dosPath.empty() && isSeparator(dosPath.back()) && !resolved.empty() &&
      resolved.back() != '/')
    resolved += '/';
  return {std::move(resolved), 0};
}

bool isSafeDataName(std::string_view name) {
  if (isReservedDataName(name)) return false;
  for (char c : name)
    if (kUnsafeDataNameBytes[static_cast<unsigned char>(c)]) return false;
  return true;
}

std::vector<std::string> caseVariants(std::string_view dosPath) {
  size_t cut = dosPath.find_last_of("\\/:");
  std::string_view directory = cut == std::string_view::npos ? "" : dosPath.substr(0, cut + 1);
  std::string_view name = dosPath.substr(directory.size());
  std::vector<std::string> variants;
  HostPath host = toHostPath(directory.empty() ? "." : directory);
  if (host.error != 0 || name.empty()) return variants;
  DIR* stream = opendir(host.path.c_str());
  if (!stream) return variants;
  while (dirent* entry = readdir(stream)) {
    if (equalIgnoringCase(entry->d_name, name)) variants.push_back(std::string(directory) + entry->d_name);
  }
  closedir(stream);
  std::sort(variants.begin(), variants.end());
  return variants;
}

}  // namespace qx
