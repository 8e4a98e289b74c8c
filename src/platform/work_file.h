// A file that replaces another in a directory other users may write: an area or the list area,
// where callers upload. Anything the run made there under a name could be swapped for a link the
// moment it appeared, so the work file is never reached by a name in that directory. It is made in
// a directory of the run's own at the work name (made afresh, mode 0700), written, synced and given
// its owner, mode and stamp through its descriptor, and put in the target's place by one rename out
// of that directory, whose entries nobody else can change.
#ifndef QUENDRIX_PLATFORM_WORK_FILE_H_
#define QUENDRIX_PLATFORM_WORK_FILE_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/record_file.h"

namespace qx {

class WorkFile {
 public:
  WorkFile();
  /// Discards the work file when it was not published.
  ~WorkFile();
  WorkFile(const WorkFile&) = delete;
  WorkFile& operator=(const WorkFile&) = delete;

  /// Makes the private directory `workDosPath` beside `targetDosPath` (the same directory) and
  /// the work file in it, empty, open for reading and writing in file(). What a killed run left
  /// at the work name goes first, as removeLeftoverWork removes it. Throws IoError "creating":
  /// naming the work name (5) when a directory that is not this run's stands there, else naming
  /// the target (5 for a directory this user may not write).
  void create(std::string_view workDosPath, std::string_view targetDosPath, size_t recordSize);
  /// The work file as create left it, or as reopened.
  RecordFile& file();
  /// Opens the work file again, for reading only, into file(): the bytes the run wrote, whatever
  /// stands at any name meanwhile.
  void reopenForReading();
  /// Renames the work file (written, synced and closed) over the target, syncs the directory and
  /// removes the private directory. Throws IoError "writing" naming the target; the work file
  /// stays then, for discard.
  void publish();
  /// Removes the work file and its private directory when they are there; reports nothing.
  void discard();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// Clears the work name `workDosPath` of what a killed run left there: its private directory with
/// the files in it (a directory of this run's user that nobody else may enter), or a file or a
/// link, removed as itself and never followed. A directory of anyone else's stays as it is.
/// Reports nothing.
void removeLeftoverWork(std::string_view workDosPath);

/// Replaces the file at `dosPath` (or makes it) with `bytes`: written whole as a WorkFile under
/// `workDosPath` beside it, with the old file's owner and mode where the host allows and the
/// stamp `packedStamp` when given, synced, then renamed into its place, so that the name holds
/// the old file or the new one at every moment. A link at the name is replaced, not followed; a
/// read-only file or a directory there fails with 5, as DOS would not write it, and so does
/// anything at the work name but a work directory a killed run left. On any failure the old
/// file stays and the work file is gone. Throws IoError naming `dosPath`.
void replaceFileWith(std::string_view dosPath, std::string_view workDosPath,
                     std::string_view bytes, std::optional<uint32_t> packedStamp = {});

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_WORK_FILE_H_
