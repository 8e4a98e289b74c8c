// The archiver step: the lists packed with the zip or arj archiver, with an optional comment,
// while the panel names each step.
#ifndef QUENDRIX_PACK_ARCHIVER_H_
#define QUENDRIX_PACK_ARCHIVER_H_

#include <string>
#include <string_view>

#include "pack/packing.h"
#include "platform/child_program.h"

namespace qx {

class Console;

/// "/C" + zip + " " + switches + " " + name + " " + name + ".lst > nul".
CommandTail pkzipListTail(const ProgramChoice& zip, std::string_view switches,
                          std::string_view baseName);
/// "/c" + zip + " -k -z " + name + ".zip<" + commentFile.
CommandTail pkzipCommentTail(const ProgramChoice& zip, std::string_view baseName,
                             std::string_view commentFile);
/// " " + switches + " " + name + " " + name + ".lst", and " -z" + commentFile with a comment.
CommandTail arjTail(std::string_view switches, std::string_view baseName,
                    std::string_view commentFile);

/// Packs the lists with PKZIP for "ZIP", ARJ for "ARJ"; returns false, having done nothing, for
/// any other compression. The console is flushed before each archiver runs.
bool runArchiver(const PackOptions& options, Console& console, PackProgress& progress);

}  // namespace qx

#endif  // QUENDRIX_PACK_ARCHIVER_H_
