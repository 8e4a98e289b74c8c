// Entries of directories by name: made, renamed, deleted, listed and put on the disk, for a run
// that publishes a directory of files whole.
#ifndef QUENDRIX_PLATFORM_DIRECTORY_ENTRIES_H_
#define QUENDRIX_PLATFORM_DIRECTORY_ENTRIES_H_

#include <string>
#include <string_view>
#include <vector>

namespace qx {

/// Renames `fromName` to `toName` in the directory `dosDirectory`, both exactly as given (not
/// matched ignoring case), replacing what stands at `toName`, a link included, never following
/// it. Throws IoError "writing" naming the target.
void renameInDirectory(std::string_view dosDirectory, std::string_view fromName,
                       std::string_view toName);

/// Makes the directory `dosPath`, whose parent must be there already; a directory standing at the
/// name is taken as it is. Throws IoError "creating" (5 when something else stands there).
void makeDirectory(std::string_view dosPath);

/// The names in the directory `dosPath`, "." and ".." left out, in byte order; none when the
/// directory cannot be read.
std::vector<std::string> directoryNames(std::string_view dosPath);

/// Puts the files `names` of the directory `dosDirectory` on the disk (fsync), each name exactly
/// as given, a link at one not followed. Throws IoError "writing" naming the file.
void syncFilesIn(std::string_view dosDirectory, const std::vector<std::string>& names);

/// Puts the entries of the directory `dosPath` on the disk, so that renames made in it outlast a
/// crash; a file system that cannot sync a directory passes. Throws IoError "writing".
void syncDirectory(std::string_view dosPath);

/// Deletes a file or throws IoError (5 for a read-only file or a directory, as DOS refuses them).
void deleteFile(std::string_view dosPath);

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_DIRECTORY_ENTRIES_H_
