// Publication of the web files: work files named after the files they become, renames in one
// directory, and the clean-up of pages no longer listed, which touches nothing but names this
// program gives.
#include "web/web_directory.h"

#include <algorithm>
#include <set>

#include "platform/directory_entries.h"
#include "platform/dos_error.h"
#include "platform/open_rules.h"
#include "platform/text_writer.h"

namespace qx {

namespace {

constexpr std::string_view kAreaPagePrefix = "area-";
constexpr std::string_view kPageSuffix = ".html";
constexpr std::string_view kWorkPrefix = ".";
constexpr std::string_view kWorkSuffix = ".tmp";
constexpr size_t kAreaPageDigits = 4;

std::string workName(std::string_view name) {
  return std::string(kWorkPrefix) + std::string(name) + std::string(kWorkSuffix);
}

/// Whether `name` is a file this program writes into the directory.
bool isOwnFileName(std::string_view name) {
  return name == "index.html" || name == "new.html" || name == "new.atom" ||
         areaPagePosition(name).has_value();
}

/// The name of the file whose work file `name` is, when it is one.
std::optional<std::string_view> workFileOf(std::string_view name) {
  if (!name.starts_with(kWorkPrefix) || !name.ends_with(kWorkSuffix)) return std::nullopt;
  name.remove_prefix(kWorkPrefix.size());
  name.remove_suffix(kWorkSuffix.size());
  if (!isOwnFileName(name)) return std::nullopt;
  return name;
}

/// Removes a file the run named, when the host lets it: what it cannot remove it leaves.
void removeIfAllowed(const std::string& path) {
  try {
    deleteFile(path);
  } catch (const IoError&) {
  }
}

}  // namespace

std::string areaPageName(uint64_t position) {
  std::string digits = std::to_string(position);
  if (digits.size() < kAreaPageDigits) digits.insert(0, kAreaPageDigits - digits.size(), '0');
  return std::string(kAreaPagePrefix) + digits + std::string(kPageSuffix);
}

std::optional<uint64_t> areaPagePosition(std::string_view name) {
  if (!name.starts_with(kAreaPagePrefix) || !name.ends_with(kPageSuffix)) return std::nullopt;
  std::string_view digits = name.substr(kAreaPagePrefix.size(),
                                        name.size() - kAreaPagePrefix.size() - kPageSuffix.size());
  if (digits.empty() || digits.size() > 19 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  uint64_t position = std::stoull(std::string(digits));
  if (position == 0 || areaPageName(position) != name) return std::nullopt;
  return position;
}

WebDirectory::WebDirectory(std::string dosPath) : path_(std::move(dosPath)) {
  if (path_.empty()) path_ = ".";
}

WebDirectory::~WebDirectory() {
  if (published_) return;
  for (const std::string& name : names_) removeIfAllowed(pathOf(workName(name)));
}

std::string WebDirectory::pathOf(std::string_view name) const {
  std::string path = path_;
  if (path.back() != '\\' && path.back() != '/' && path.back() != ':')
    path += path.find('\\') == std::string::npos && path.find('/') != std::string::npos ? '/' : '\\';
  return path.append(name);
}

void WebDirectory::prepare() {
  makeDirectory(path_);
  for (const std::string& name : directoryNames(path_)) {
    if (workFileOf(name)) removeIfAllowed(pathOf(name));
  }
}

void WebDirectory::createWorkFile(TextWriter& writer, std::string_view name) {
  names_.emplace_back(name);
  // Whatever stands at the work name is removed, never written through. The name is the one
  // publish renames, exactly: a variant of it in other letters is no file of this run's.
  writer.createExactName(pathOf(workName(name)), CreateRule::kExclusive);
}

void WebDirectory::syncWorkFiles() {
  std::vector<std::string> workNames;
  workNames.reserve(names_.size());
  for (const std::string& name : names_) workNames.push_back(workName(name));
  syncFilesIn(path_, workNames);
}

void WebDirectory::publish() {
  for (const std::string& name : names_) renameInDirectory(path_, workName(name), name);
  syncDirectory(path_);
  published_ = true;
  std::set<std::string_view> tonight(names_.begin(), names_.end());
  for (const std::string& name : directoryNames(path_)) {
    if (areaPagePosition(name) && !tonight.contains(name)) removeIfAllowed(pathOf(name));
  }
}

}  // namespace qx
