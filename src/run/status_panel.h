// The status panel: the full-screen 80 x 25 display of a run, with the options, the area being
// worked on, the task bar (row 16) and the total bar (row 17). The steps of a run write only the
// value column of rows 15 to 18, the bars and the rows below the box, through one StatusPanel.
#ifndef QUENDRIX_RUN_STATUS_PANEL_H_
#define QUENDRIX_RUN_STATUS_PANEL_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "list/area_section.h"
#include "maint/files_bbs_import.h"
#include "pack/packing.h"
#include "platform/clock.h"
#include "platform/screen.h"

namespace qx {

class Console;
struct RunOptions;
struct SystemRecord;

constexpr uint8_t kAttrBox = 0x1B;
constexpr uint8_t kAttrValue = 0x1F;
constexpr uint8_t kAttrOutside = 0x0F;
/// Foreground values of the panel's colours, for Console::setForeground.
constexpr int kWhite = 15;
constexpr int kTaskBarColour = 10;
constexpr int kTotalBarColour = 2;
constexpr int kAlarmColour = 140;  ///< light red, blinking
constexpr int kBlue = 1;

/// The 25 percentages that a bar's cells stand for: a bar fills one cell for each it exceeds.
extern const std::array<double, 25> progressThresholds;

/// The 4000-byte panel image: box, title, labels, blank values.
const std::array<uint8_t, kScreenBytes>& panelImage();

/// The task bar of a step that moves it for each of many items. On a terminal the bar is drawn
/// only when its look changes or something else has written to the screen since, which leaves
/// the screen as drawing it every time would: an area of a million entries moves the bar a million
/// times and changes its look a few hundred times. Without a terminal (or while it is too small
/// for the panel) nobody sees it move, so it is drawn only when the screen must be right: before a
/// pause (settle) and when the step stops without finishing (the destructor).
class TaskProgress {
 public:
  explicit TaskProgress(Console& console);
  ~TaskProgress() { settle(); }
  TaskProgress(const TaskProgress&) = delete;
  TaskProgress& operator=(const TaskProgress&) = delete;

  /// Row 16: the percentage rounded in three columns, and a cell for each threshold it exceeds.
  void show(double percent);
  /// Draws the percentage shown last, when it is not on the screen yet.
  void settle();
  /// Row 16 shows 100 and a full bar, then after 200 ms the empty frame without a percentage.
  void finish();

 private:
  void draw(double percent);
  Console& console_;
  bool pending_ = false;  ///< a percentage noted while nothing was drawn
  double pendingPercent_ = 0;
  bool drawn_ = false;
  /// The percentages that show as the bar stands: those that round to the percentage shown,
  /// [roundLow_, roundHigh_), and fill as many cells, (cellLow_, cellHigh_].
  double roundLow_ = 0;
  double roundHigh_ = 0;
  double cellLow_ = 0;
  double cellHigh_ = 0;
  uint64_t generation_ = 0;  ///< the screen's generation after the bar was drawn
  uint8_t attribute_ = 0;    ///< and its current attribute
};

/// The panel of one run, and the progress of every unit below the run. The run sequence builds it
/// once; it alone knows where anything stands on the screen.
class StatusPanel final : public AreaProgress, public ImportProgress, public PackProgress {
 public:
  /// `start` is the moment the run began: the panel's date stamp.
  StatusPanel(Console& console, const DateTime& start)
      : console_(console), start_(start), taskBar_(console) {}

  /// Shows the image, hides the cursor, and writes every value of the options and the system
  /// record at its place. From here a report goes below the panel.
  void paint(const RunOptions& options, const SystemRecord& system);

  /// Clears the Processing value with 30 blanks and writes `title` there, in white.
  void showProcessingTitle(std::string_view title);
  /// Writes the Total Files value (column 38, row 18) in white.
  void showTotalFiles(std::string_view filesText);
  /// Row 17 after `done` of the `toList` areas counted: listing fills it to 90, archiving to 95
  /// and publishing to 100. Another node may edit the table between the count and the pass; the
  /// bar then stops at 90 rather than running past it or dividing by zero.
  void showAreasDone(uint64_t done, uint64_t toList);
  /// Row 17 shows " 95" and 24 cells; the foreground is left green.
  void showTotalArchived();
  /// Row 17 shows "100" and 25 cells.
  void showTotalFinished();

  /// The cursor on row 24, below the panel, while the steps after the lists run.
  void parkCursorBelowPanel();
  /// The closing line on the panel's bottom border, then the screen cleared in light grey on
  /// black with the cursor shown again.
  void close();

  /// The report that ends a failed run: white on black below the panel when it stands (rows 24
  /// and 25, cleared first, broken at blanks, without scrolling the panel away), else where the
  /// cursor is; and on standard error.
  void showFailureReport(std::string_view report);

  // The errors that end a run before the panel stands: the bell and a line end, the message at
  // its place with a line end (and on standard error without a terminal), then `naming`, the
  // line on standard error that names what was looked for.
  /// A bad configuration line, or no configuration file: `message` from column 5 of row 12.
  void showConfigError(std::string_view message, std::string_view naming);
  /// status.dat cannot be opened for reading and writing where line 1 says: "Status.Dat Path Is
  /// Incorrect In QUENDRIX.CFG. Please Correct. " from column 10 of row 5.
  void showWrongSystemPath(std::string_view naming);

  // The alarms: the bell, the text in blinking light red (also a plain line on standard error
  // when there is no terminal), a pause for the operator to read it, white again. Each first
  // draws the task bar as it stands.
  /// "MISSING DIR FILE !!!" on the Processing row, for 3 seconds.
  void showMissingDirFile();
  /// "FILES.BBS Import Skipped" on the Processing row, for 3 seconds, with the area and `reason`
  /// on row 24 below the panel; standard error gets one line naming the area by its position in
  /// the area table (`areaNumber`, from 1) and its title.
  void showImportSkipped(uint64_t areaNumber, std::string_view title, std::string_view reason);
  /// "Clock Before 1985: No Import" on the Processing row, for 3 seconds.
  void showClockBeforeDayOne();

  /// A line that names what an alarm or a message was about: on standard error alone, as the
  /// screen has no room for it.
  void showNaming(std::string_view line);

  /// The task bar at `percent` of the task.
  void showTaskProgress(double percent) override;
  /// The task of an area or a copy is done: row 16 full for a moment, then the empty frame.
  void finishTaskBar() override;
  /// "Corrupt .DIR File!" from column 39 of the Total Files row, for 3 seconds.
  void showCorruptDirFile() override;
  /// "Cannot Reach " and the directory on the Processing row (as much as the field holds), for
  /// 3 seconds; standard error gets the whole line.
  void showUnreachableDirectory(std::string_view directory) override;
  /// "Updating .DIR Using FILES.BBS" on the Processing row.
  void showImporting() override;
  /// The step's text over the whole value column of the Processing row, in white.
  void showStep(Step step) override;
  /// "Comment Text File Missing" over the Processing value, for a second.
  void showCommentMissing() override;
  /// "Archiver Could Not Be Started" on the Processing row, for 3 seconds, with the first of the
  /// reasons (the program tried and why) on row 24 below the panel; every reason also goes to
  /// standard error, after the alarm's own line (when standard error is the panel's terminal,
  /// once the panel is closed).
  void showArchiverNotStarted(const std::vector<std::string>& reasons) override;
  /// The first of the reasons (a program of the working directory not trusted to run, and why)
  /// on row 24 below the panel, without an alarm: another archiver ran. Every reason also goes
  /// to standard error (when that is the panel's terminal, once the panel is closed).
  void showArchiverPassedOver(const std::vector<std::string>& reasons) override;

 private:
  Console& console_;
  const DateTime start_;
  TaskProgress taskBar_;
  bool shown_ = false;
};

}  // namespace qx

#endif  // QUENDRIX_RUN_STATUS_PANEL_H_
