// The measuring of files: their lengths looked up by name without opening them, for the sizes
// confirmed against the disk and the import, one file at a time or an area's files together.
#ifndef QUENDRIX_PLATFORM_DIRECTORY_FILES_H_
#define QUENDRIX_PLATFORM_DIRECTORY_FILES_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

/// Measures a file without opening it, so that no write access is needed: 0 and its length for a
/// regular file, whatever its owner, mode or read-only attribute; 2 when nothing is at the name, or
/// something that is not a regular file (a FIFO, a device, a directory, a dangling link), or a
/// symbolic link of another user than root or the run's (one planted where callers upload could
/// reach a file they may not read). Any other
/// number (3, 15, 5) says the directory meant to hold the file cannot be reached or searched, so
/// nothing is known about the file itself.
int measureFile(std::string_view dosPath, uint64_t& length);

/// The files of one directory, measured by name as measureFile measures the directory's path and
/// the name together. The directory is mapped onto the host once, so that measuring the files of
/// an area costs one look at each, not one at every component of its path. A directory that holds
/// nothing at all counts as one that cannot be reached (3): it is most often a mount point whose
/// share or disc is not there tonight, not an area whose every file is gone, and taking its files
/// for missing would mark the whole area offline for good.
class DirectoryFiles {
 public:
  /// `dosDirectory` ends in a separator, as the board writes an area's directory; another path
  /// (the name then runs on from its last component) is mapped anew with each name.
  explicit DirectoryFiles(std::string_view dosDirectory);
  /// measureFile of the directory's path followed by `name`, a name without separators.
  int measure(std::string_view name, uint64_t& length);
  /// Whether the file last measured was a symbolic link of another user than root or the run's,
  /// which is not followed and counts as missing: nothing it reaches is to be offered either.
  bool measuredForeignLink() const { return foreignLink_; }

 private:
  std::string dosDirectory_;
  bool mapped_ = false;
  std::string hostDirectory_;
  int error_ = 0;
  bool emptinessKnown_ = false;  ///< looked at only once a name is not found
  bool foreignLink_ = false;
  std::string path_;  ///< kept from name to name, so that measuring allocates nothing
};

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_DIRECTORY_FILES_H_
