// The lines that follow a message or an alarm on standard error and name what the run looked
// for: the file's DOS path and the host path it reached, and for an area its place in the table
// and its title. A nightly mail holds only these plain lines, so each must say where to look. They
// go through the panel's showNaming, so the panel on a terminal shows what it always showed.
#ifndef QUENDRIX_RUN_NAMING_LINES_H_
#define QUENDRIX_RUN_NAMING_LINES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "list/area_section.h"
#include "pack/packing.h"
#include "platform/open_rules.h"
#include "run/status_panel.h"

namespace qx {

struct RunOptions;

/// "Configuration file NAME (the default | named by /C) is HOSTPATH", then ": PROBLEM" when the
/// file cannot be read (`failed`), or ", line N reads "VALUE"" for a line whose value is refused.
std::string configurationNaming(const RunOptions& options, int lineNumber = 0,
                                std::string_view value = {}, bool failed = true);

/// status.dat where line 1 puts it, the host path it reached, and why it cannot be opened for
/// reading and writing.
std::string systemRecordNaming(std::string_view systemPath);

/// An area's .DIR file as the area pass opens it.
struct AreaDirFile {
  uint64_t position = 0;  ///< in the area table, from 1
  std::string title;      ///< without colour codes
  std::string dirPath;
  OpenRule rule = OpenRule::kRefuseLinks;
};

/// "Area N "TITLE": .DIR file DOSPATH is HOSTPATH", then ": " and `problem`, or when it is empty
/// what the host holds at the name.
std::string dirFileNaming(const AreaDirFile& dirFile, std::string_view problem = {});

/// The area pass's progress with the naming line after the alarm for a damaged .DIR file.
class NamedAreaProgress final : public AreaProgress {
 public:
  NamedAreaProgress(StatusPanel& shown, AreaDirFile dirFile)
      : shown_(shown), dirFile_(std::move(dirFile)) {}
  void showTaskProgress(double percent) override { shown_.showTaskProgress(percent); }
  void showCorruptDirFile() override;
  void showUnreachableDirectory(std::string_view directory) override {
    shown_.showUnreachableDirectory(directory);
  }

 private:
  StatusPanel& shown_;
  AreaDirFile dirFile_;
};

/// The packing step's progress with the naming lines after the comment and archiver alarms.
class NamedPackProgress final : public PackProgress {
 public:
  NamedPackProgress(StatusPanel& shown, const PackOptions& options)
      : shown_(shown), options_(options) {}
  void showStep(Step step) override { shown_.showStep(step); }
  void showCommentMissing() override;
  void showArchiverNotStarted(const std::vector<std::string>& reasons) override;
  void showArchiverPassedOver(const std::vector<std::string>& reasons) override {
    shown_.showArchiverPassedOver(reasons);
  }
  void showTaskProgress(double percent) override { shown_.showTaskProgress(percent); }
  void finishTaskBar() override { shown_.finishTaskBar(); }

 private:
  StatusPanel& shown_;
  const PackOptions& options_;
};

}  // namespace qx

#endif  // QUENDRIX_RUN_NAMING_LINES_H_
