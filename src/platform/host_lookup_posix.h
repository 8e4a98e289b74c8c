// What the host side of the layer shares between its files: the cache of directory listings that
// makes case-insensitive lookups cheap, the choice between "file" and "path" not found, and the
// owners trusted where callers may write.
#ifndef QUENDRIX_PLATFORM_HOST_LOOKUP_POSIX_H_
#define QUENDRIX_PLATFORM_HOST_LOOKUP_POSIX_H_

#include <sys/types.h>

#include <string>
#include <string_view>

namespace qx {

/// Drops every remembered directory listing. Called after the layer creates or deletes an entry and
/// after a child program has run, since either may add a case variant of a name.
void forgetDirectoryListings();

/// The entry of host directory `directory` whose name equals `name` ignoring ASCII case (the first
/// in byte order among several), or nullptr.
const std::string* caseVariantIn(const std::string& directory, std::string_view name);

/// The host path of `dosPath` with every component taken as written, made without a look at the
/// host; empty where that path cannot stand for it (an unmapped drive, a "." or ".." step, a NUL,
/// a separator at the end). Most paths of a board exist as written: an open tried on this path
/// first spares toHostPath's look at it, and only when the open fails is the path mapped.
std::string pathAsWritten(std::string_view dosPath);

/// The DOS error number for a failed operation on `hostPath`: ENOENT gives 3 when the directory
/// that should hold the file does not exist, 2 otherwise.
int dosErrorOnPath(int hostErrno, const std::string& hostPath);

/// Whether a file of `owner` is one only the run's own user or root could have put there: the
/// owners whose links and programs the run follows where callers may write.
bool trustedOwner(uid_t owner);

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_HOST_LOOKUP_POSIX_H_
