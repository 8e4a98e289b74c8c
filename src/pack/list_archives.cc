// The list archives of a run. The archivers' exit status says nothing (an archiver missing from a
// scheduler's PATH fails unreported), and a working directory that is the list area still holds
// yesterday's archive, perhaps beside an upper-case copy from DOS days. So the step compares the
// files of the archive's name before and after it ran: only one that appeared or changed is
// tonight's archive.
#include "pack/list_archives.h"

#include "platform/directory_entries.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/file_status.h"

namespace qx {

namespace {

ArchiveWatch watch(std::string name) {
  ArchiveWatch watched;
  watched.name = std::move(name);
  for (std::string& variant : caseVariants(watched.name)) {
    FileVersion version = fileVersion(variant);
    watched.before.emplace_back(std::move(variant), version);
  }
  return watched;
}

bool unchanged(const ArchiveWatch& watched, const std::string& variant) {
  FileVersion now = fileVersion(variant);
  for (const auto& [name, version] : watched.before)
    if (name == variant) return version == now;
  return false;
}

/// The file the archiver made for `watched`: among the files of its name that are new or changed,
/// the one spelled as the archiver was told, else the first in byte order.
std::string freshArchive(const ArchiveWatch& watched) {
  std::string fresh;
  for (const std::string& variant : caseVariants(watched.name)) {
    if (unchanged(watched, variant)) continue;
    if (fresh.empty() || variant == watched.name) fresh = variant;
  }
  if (fresh.empty()) throw IoError(kFileNotFound, "opening", watched.name);
  return fresh;
}

}  // namespace

std::string_view archiveExtension(std::string_view compression) {
  if (compression == "ZIP") return ".zip";
  if (compression == "ARJ") return ".arj";
  return {};
}

std::vector<std::string> listArchiveNames(const PackOptions& options) {
  std::vector<std::string> names;
  std::string_view extension = archiveExtension(options.compression);
  if (extension.empty()) return names;
  names.push_back(options.listName + std::string(extension));
  if (!options.newListName.empty()) names.push_back(options.newListName + std::string(extension));
  return names;
}

std::string listAreaArchivePath(std::string_view listAreaDir, std::string_view fileName) {
  return std::string(listAreaDir) + "\\" + std::string(fileName);
}

std::vector<ArchiveWatch> watchListArchives(const PackOptions& options) {
  std::vector<ArchiveWatch> watches;
  for (const std::string& name : listArchiveNames(options)) watches.push_back(watch(name));
  return watches;
}

void removeOtherCaseVariants(std::string_view dosPath) {
  for (const std::string& variant : caseVariants(dosPath))
    if (!sameFile(variant, dosPath)) deleteFile(variant);
}

void takeFreshArchives(const std::vector<ArchiveWatch>& watches) {
  for (const ArchiveWatch& watched : watches) removeOtherCaseVariants(freshArchive(watched));
}

}  // namespace qx
