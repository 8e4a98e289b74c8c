// The list archives a run makes: their names in the working directory and in the list area, and
// which of the files by those names the archiver step really made, so that the refresh and the
// copy never take yesterday's archive for tonight's.
#ifndef QUENDRIX_PACK_LIST_ARCHIVES_H_
#define QUENDRIX_PACK_LIST_ARCHIVES_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pack/packing.h"
#include "platform/file_status.h"

namespace qx {

/// The archive's extension as the host's archivers write it (".zip", ".arj"), or nothing when no
/// archiver runs.
std::string_view archiveExtension(std::string_view compression);

/// The archives of the lists a run packs, by the names the archiver gives them in the working
/// directory: the complete list's ("FILES.zip"), then the new-files list's when it is made; none
/// when no archiver runs.
std::vector<std::string> listArchiveNames(const PackOptions& options);

/// Where the archive `fileName` stands in the list area's directory `listAreaDir` once it is moved.
std::string listAreaArchivePath(std::string_view listAreaDir, std::string_view fileName);

/// One archive the archiver step is to make, and the files its name (in any case) stood for in
/// the working directory before the step.
struct ArchiveWatch {
  std::string name;  ///< "FILES.zip"
  std::vector<std::pair<std::string, FileVersion>> before;
};

/// The archives of the complete list (and of the new-files list when it is made), watched before
/// the archiver runs; none when no archiver runs.
std::vector<ArchiveWatch> watchListArchives(const PackOptions& options);

/// Deletes every entry that DOS would take for the name of `dosPath` (its case variants) but that
/// is another file than the one the path reaches: the archive alone stands for its name.
void removeOtherCaseVariants(std::string_view dosPath);

/// After the archiver step: each watched archive must be a file the step made or changed, or the
/// run ends on the report that it is not there (IoError 2), whichever directory the run works in.
/// The fresh archive then stands alone under its name: every other case variant of it in the
/// working directory is deleted, as creating a file of that name under DOS would replace it.
void takeFreshArchives(const std::vector<ArchiveWatch>& watches);

}  // namespace qx

#endif  // QUENDRIX_PACK_LIST_ARCHIVES_H_
