// The archiver step: the lists packed with the zip or arj archiver, with an optional comment,
// while the panel names each step.
#ifndef QUENDRIX_PACK_ARCHIVER_H_
#define QUENDRIX_PACK_ARCHIVER_H_

#include <chrono>
#include <cstdint>
#include <stdexcept>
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

/// An archiver ran past its time limit and was stopped. The run ends on its report, before any
/// archive is measured or moved, with exit status 124.
class ArchiverTimedOut : public std::runtime_error {
 public:
  static constexpr int kExitStatus = 124;
  ArchiverTimedOut(const std::string& program, std::chrono::seconds limit);
};

/// The setting that replaces the computed time limit of every archiver run: whole seconds.
constexpr const char* kArchiverLimitVariable = "QUENDRIX_ARCHIVER_LIMIT";

/// How long one archiver run that packs a list of `listBytes` may take: 10 minutes, and 10 seconds
/// more for each MiB of the list begun. A whole number of seconds above 0 in
/// QUENDRIX_ARCHIVER_LIMIT takes its place; any other value there is not looked at.
std::chrono::seconds archiverTimeLimit(uint64_t listBytes);

/// Packs the lists with PKZIP for "ZIP", ARJ for "ARJ"; returns false, having done nothing, for
/// any other compression. The console is flushed before each archiver runs. An archiver still
/// running after its time limit is stopped, and ArchiverTimedOut thrown.
bool runArchiver(const PackOptions& options, Console& console, PackProgress& progress);

}  // namespace qx

#endif  // QUENDRIX_PACK_ARCHIVER_H_
