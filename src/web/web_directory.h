// The directory the web files are published in. Each file is written under a work name beside
// its place and renamed into it only when the run is done, all together, so that a run that fails
// or is stopped leaves the previous night's files as they were; the work files of such a run are
// removed, by this run or, after a kill, by the next.
#ifndef QUENDRIX_WEB_WEB_DIRECTORY_H_
#define QUENDRIX_WEB_WEB_DIRECTORY_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

class TextWriter;

/// The page of the area at `position` in the area table: area-0001.html, ... A page keeps its
/// name when the area's title changes.
std::string areaPageName(uint64_t position);
/// The position whose page `name` is, when it is one (exactly as areaPageName spells it).
std::optional<uint64_t> areaPagePosition(std::string_view name);

class WebDirectory {
 public:
  /// `dosPath`: a DOS path through the drive map, or a host path.
  explicit WebDirectory(std::string dosPath);
  /// Removes the work files not published.
  ~WebDirectory();
  WebDirectory(const WebDirectory&) = delete;
  WebDirectory& operator=(const WebDirectory&) = delete;

  /// Makes the directory when it is missing (its parent must be there) and removes the work
  /// files a killed run left in it. Throws IoError.
  void prepare();
  /// Creates the work file of the file `name` into `writer`; throws IoError "creating" naming
  /// the work file.
  void createWorkFile(TextWriter& writer, std::string_view name);
  /// Puts every work file on the disk, all of them at the end rather than each as it is closed:
  /// a sync between two files waits for the file system's journal each time, and cost the run
  /// several times its own work. Throws IoError "writing" naming the work file.
  void syncWorkFiles();
  /// Renames every work file into its place, syncs the directory, then removes the area pages
  /// that were not published tonight. Only after syncWorkFiles. Throws IoError.
  void publish();

 private:
  std::string pathOf(std::string_view name) const;
  std::string path_;
  std::vector<std::string> names_;  ///< of the files with a work file, in creation order
  bool published_ = false;
};

}  // namespace qx

#endif  // QUENDRIX_WEB_WEB_DIRECTORY_H_
