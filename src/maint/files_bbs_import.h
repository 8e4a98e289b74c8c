// The FILES.BBS import: entries appended to an area's .DIR file for the files its Files.BBS
// describes, once per change of Files.BBS, with files.qdx remembering how far it got.
#ifndef QUENDRIX_MAINT_FILES_BBS_IMPORT_H_
#define QUENDRIX_MAINT_FILES_BBS_IMPORT_H_

#include <string>
#include <string_view>

#include "platform/open_rules.h"

namespace qx {

class Clock;

/// The panel operation the import drives.
class ImportProgress {
 public:
  virtual ~ImportProgress() = default;
  /// Files.BBS has changed and its new lines are being imported.
  virtual void showImporting() = 0;
};

/// What one area's import came to.
struct ImportResult {
  enum class Outcome {
    kUnchanged,  ///< no Files.BBS, or none changed since files.qdx was written
    kImported,
    /// Trouble with a file of the area itself, which `reason` names: an uploaded files.qdx that
    /// holds no count, a .DIR file ending inside a record, a files.qdx that cannot be written.
    /// The import stops there, and files.qdx does not count it as done.
    kSkipped,
    /// The host's clock stands before the board's first day: no entry could carry a true date.
    kClockBeforeDayOne,
  };
  Outcome outcome = Outcome::kUnchanged;
  std::string reason;
};

/// Imports the area's Files.BBS (in `filePath`) into the .DIR file at `dirPath`, opened by
/// `dirRule`, when its time stamp differs from that of files.qdx; new entries name `uploaderName`
/// as their uploader. Files.BBS and files.qdx are never read through a link. A last line without
/// its end is left, uncounted, for a later run. Every entry goes to the file the path names when
/// files.qdx is written: one that another node renamed over the .DIR file meanwhile gets again
/// what it lacks. Each new entry is dated as `clock` stands when it is made.
ImportResult importFilesBbs(ImportProgress& progress, Clock& clock,
                            std::string_view uploaderName, std::string_view filePath,
                            std::string_view dirPath, OpenRule dirRule);

}  // namespace qx

#endif  // QUENDRIX_MAINT_FILES_BBS_IMPORT_H_
