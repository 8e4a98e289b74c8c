// How opening and creating a file treat what already stands at its name. The board's directories
// are written by callers who upload, so a symbolic link, a FIFO or a device there is never written
// through; the operator's own directory may hold links on purpose.
#ifndef QUENDRIX_PLATFORM_OPEN_RULES_H_
#define QUENDRIX_PLATFORM_OPEN_RULES_H_

namespace qx {

/// What creating a file does with what already stands at its name.
enum class CreateRule {
  /// The operator's own directory: the entry is emptied, a symbolic link followed (a list may be
  /// linked into a web root on purpose); anything but a regular file there, a FIFO or a device,
  /// is not written (5).
  kFollowLinks,
  /// A board directory that callers upload into: a symbolic link, FIFO or device at the name is
  /// removed and a new file made there; a regular file is emptied in place, keeping its owner.
  kReplaceLinks,
  /// A work file of the run's own in a board directory: whatever stands at the name is removed
  /// and the file created exclusively.
  kExclusive,
};

/// What opening an existing file does with a symbolic link standing at its name.
enum class OpenRule {
  /// The link is opened as the file it names: the operator's own files, which may be linked on
  /// purpose.
  kFollowLinks,
  /// A board directory that callers upload into: a link at the name is a file that is not there
  /// (2), so nothing is ever read or written through it. Links among the directories above it
  /// are the operator's and are followed.
  kRefuseLinks,
};

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_OPEN_RULES_H_
