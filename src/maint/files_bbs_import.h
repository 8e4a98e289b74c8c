// The FILES.BBS import: entries appended to an area's .DIR file for the files its Files.BBS
// describes, once per change of Files.BBS, with files.qdx remembering how far it got.
#ifndef QUENDRIX_MAINT_FILES_BBS_IMPORT_H_
#define QUENDRIX_MAINT_FILES_BBS_IMPORT_H_

#include <string_view>

#include "platform/files.h"

namespace qx {

/// The panel operation the import drives.
class ImportProgress {
 public:
  virtual ~ImportProgress() = default;
  /// Files.BBS has changed and its new lines are being imported.
  virtual void showImporting() = 0;
};

/// Imports the area's Files.BBS (in `filePath`) into the .DIR file at `dirPath`, opened by
/// `dirRule`, when its time stamp differs from that of files.qdx; new entries name `uploaderName`
/// as their uploader. Returns true when the import ran.
bool importFilesBbs(ImportProgress& progress, std::string_view uploaderName,
                    std::string_view filePath, std::string_view dirPath, OpenRule dirRule);

}  // namespace qx

#endif  // QUENDRIX_MAINT_FILES_BBS_IMPORT_H_
