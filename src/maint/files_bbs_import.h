// The FILES.BBS import: entries appended to an area's .DIR file for the files its Files.BBS
// describes, once per change of Files.BBS, with files.qdx remembering how far it got.
#ifndef QUENDRIX_MAINT_FILES_BBS_IMPORT_H_
#define QUENDRIX_MAINT_FILES_BBS_IMPORT_H_

#include <string_view>

namespace qx {

struct RunState;

/// Imports the area's Files.BBS (in `filePath`) into the .DIR file at `dirPath` when its time stamp
/// differs from that of files.qdx. Returns true when the import ran.
bool importFilesBbs(RunState& run, std::string_view filePath, std::string_view dirPath);

}  // namespace qx

#endif  // QUENDRIX_MAINT_FILES_BBS_IMPORT_H_
