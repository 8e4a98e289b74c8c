// The status panel: one fixed image copied to the screen at once, the values of the run written
// into it, and the two bars that later steps move.
#include "run/status_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "host/system_record.h"
#include "list/list_banner.h"
#include "list/text_helpers.h"
#include "platform/console.h"
#include "platform/record_file.h"
#include "platform/screen.h"
#include "run/run_options.h"

namespace qx {

const std::array<double, 25> progressThresholds = {4,  8,  12, 16, 20, 22, 26, 30, 34,
                                                   38, 42, 46, 50, 54, 58, 62, 64, 68,
                                                   72, 76, 80, 84, 88, 92, 96};

namespace {

constexpr int kBoxLeft = 9;
constexpr int kBoxRight = 70;
constexpr int kBoxBottom = 23;
constexpr int kTitleColumn = 13;
constexpr int kNoticeColumn = 33;
constexpr int kLabelColumn = 14;
constexpr int kEqualsColumn = 36;
constexpr int kRightLabelColumn = 45;
constexpr int kRightEqualsColumn = 59;
constexpr int kValueColumn = 38;
constexpr int kRightValueColumn = 61;

constexpr int kStepRow = 15;
constexpr int kTaskRow = 16;
constexpr int kTotalRow = 17;
constexpr int kFilesRow = 18;
constexpr int kFirstCellColumn = 42;
constexpr int kBarCells = 25;
constexpr int kTotalBarThresholds = 23;
/// Where the total bar stands once every area is listed; archiving and publishing fill the rest.
constexpr double kListedPercent = 90.0;

constexpr std::string_view kWrongSystemPath =
    "Status.Dat Path Is Incorrect In QUENDRIX.CFG. Please Correct. ";
constexpr int kConfigErrorColumn = 5;
constexpr int kConfigErrorRow = 12;
constexpr int kWrongPathColumn = 10;
constexpr int kWrongPathRow = 5;
constexpr std::string_view kImporting = "Updating .DIR Using FILES.BBS";
constexpr std::string_view kMissingDirFile = "MISSING DIR FILE !!!";
constexpr std::string_view kCorruptDirFile = "Corrupt .DIR File!";
constexpr int kDirAlarmPauseMs = 3000;
constexpr std::string_view kArchiverNotStarted = "Archiver Could Not Be Started   ";
constexpr std::string_view kCannotReach = "Cannot Reach ";
constexpr std::string_view kImportSkipped = "FILES.BBS Import Skipped        ";
constexpr std::string_view kClockBeforeDayOne = "Clock Before 1985: No Import    ";
/// The row below the panel where the reason stands, until a report of the run takes it.
constexpr int kReasonRow = 24;
constexpr int kBlack = 0;
constexpr int kLightGrey = 7;
constexpr std::string_view kClosingLine = "***** Thank You For Using QUENDRIX *****";
constexpr int kClosingLineColumn = 18;
// Each text of a packing step covers the whole value column of the Processing row (columns
// 38-69), so nothing of the area title before it stays.
constexpr std::string_view kCommentMissing = "Comment Text File Missing       ";
constexpr int kCommentMissingPauseMs = 1000;

std::string_view packStepText(PackProgress::Step step) {
  using Step = PackProgress::Step;
  switch (step) {
    case Step::kZippingList: return "Zipping Files List              ";
    case Step::kAddingZipComments: return "Adding ZIP Comments             ";
    case Step::kZippingNewList: return "Zipping New Files List          ";
    case Step::kArjList: return "ARJing Files List               ";
    case Step::kArjListWithComments: return "ARJing Files List With Comments ";
    case Step::kArjNewList: return "ARJing New Files List           ";
    case Step::kArjNewListWithComments: return "ARJ New Files List With Comments";
    case Step::kCopyingList: return "Copying Files List              ";
    case Step::kCopyingNewList: return "Copying New Files List          ";
  }
  return {};
}

constexpr char kFullBlock = '\xDB';
constexpr char kRightHalfBlock = '\xDE';
constexpr char kLeftHalfBlock = '\xDD';

struct Label {
  int row;
  std::string_view left;
  std::string_view right;
};

constexpr Label kLabels[] = {
    {4, "Board Name", ""},
    {5, "Date Stamp", ""},
    {6, "Maximum DSL", ""},
    {7, "AR Flags", ""},
    {8, "Header File", "Footer File"},
    {9, "Passworded Areas", "OFFLINE Files"},
    {10, "NonValidated Files", "Update .DIR"},
    {11, "Share Loaded", "Multiuser"},
    {12, "Confirm File Sizes", "Use FILES.BBS"},
    {13, "Date Or File Sizes", ""},
    {14, "'New Files' List", ""},
    {15, "Processing", ""},
    {16, "% Of Task Complete", ""},
    {17, "% Of Total Complete", ""},
    {18, "Total Files", ""},
    {19, "Complete List Name", ""},
    {20, "'New Files' Name", ""},
    {21, "OKFILE.LST Format", ""},
    {22, "Compression Method", ""},
};

class ImageBuilder {
 public:
  explicit ImageBuilder(std::array<uint8_t, kScreenBytes>& image) : image_(image) {}

  void put(int column, int row, uint8_t character, uint8_t attribute) {
    size_t offset = (static_cast<size_t>(row - 1) * kScreenColumns + (column - 1)) * 2;
    image_[offset] = character;
    image_[offset + 1] = attribute;
  }
  void text(int column, int row, std::string_view text, uint8_t attribute) {
    for (char c : text) put(column++, row, static_cast<uint8_t>(c), attribute);
  }
  void border(int row, uint8_t left, uint8_t fill, uint8_t right) {
    put(kBoxLeft, row, left, kAttrBox);
    for (int column = kBoxLeft + 1; column < kBoxRight; ++column) put(column, row, fill, kAttrBox);
    put(kBoxRight, row, right, kAttrBox);
  }

 private:
  std::array<uint8_t, kScreenBytes>& image_;
};

std::array<uint8_t, kScreenBytes> buildPanelImage() {
  std::array<uint8_t, kScreenBytes> image;
  ImageBuilder b(image);
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      bool inBox = row <= kBoxBottom && column >= kBoxLeft && column <= kBoxRight;
      b.put(column, row, ' ', inBox ? kAttrBox : kAttrOutside);
    }
  }
  b.border(1, 0xD6, 0xC4, 0xB7);
  b.border(3, 0xC7, 0xC4, 0xB6);
  b.border(kBoxBottom, 0xD3, 0xC4, 0xBD);
  for (int row = 2; row < kBoxBottom; ++row) {
    if (row == 3) continue;
    b.put(kBoxLeft, row, 0xBA, kAttrBox);
    b.put(kBoxRight, row, 0xBA, kAttrBox);
  }

  for (int column = kTitleColumn; column < kBoxRight; ++column) b.put(column, 2, ' ', kAttrValue);
  b.text(kTitleColumn, 2, kProgramTitle, kAttrValue);
  b.text(kNoticeColumn, 2, kCopyrightNotice, kAttrValue);

  for (const Label& label : kLabels) {
    b.text(kLabelColumn, label.row, label.left, kAttrBox);
    b.put(kEqualsColumn, label.row, '=', kAttrBox);
    if (label.right.empty()) continue;
    b.text(kRightLabelColumn, label.row, label.right, kAttrBox);
    b.put(kRightEqualsColumn, label.row, '=', kAttrBox);
  }
  return image;
}

/// Three blanks for the percentage, the frame's two half blocks and the 25 empty cells.
std::string barFrame() {
  return std::string("   ") + kRightHalfBlock + std::string(kBarCells, ' ') + kLeftHalfBlock;
}

std::string_view yesNo(bool yes) { return yes ? "Yes" : "No"; }

void writeValue(Console& console, int column, int row, std::string_view text) {
  console.gotoXY(column, row);
  console.writeLine(text);
}

std::string_view detailColumnsText(char detailColumns) {
  switch (detailColumns) {
    case 'D': return "Date";
    case 'S': return "File Size";
    case 'B': return "Both";
    default: return "Neither";
  }
}

std::string_view requestFormatText(char requestFormat) {
  switch (requestFormat) {
    case 'F': return "FrontDoor";
    case 'B': return "Binkley";
    case 'C': return "Complete - All Files Listed";
    default: return "None Chosen";
  }
}

/// The percentage, rounded half away from zero, right-aligned in three columns. The bars are
/// redrawn for every listed entry, so the usual case is formatted without the C library.
std::string_view percentText(double percent, char (&text)[32]) {
  double rounded = std::round(percent);
  if (rounded >= 0 && rounded <= 999) {
    int value = static_cast<int>(rounded);
    text[0] = value >= 100 ? static_cast<char>('0' + value / 100) : ' ';
    text[1] = value >= 10 ? static_cast<char>('0' + value / 10 % 10) : ' ';
    text[2] = static_cast<char>('0' + value % 10);
    return std::string_view(text, 3);
  }
  int length = std::snprintf(text, sizeof text, "%3.0f", rounded);
  return std::string_view(text, static_cast<size_t>(std::max(length, 0)));
}

/// The cells a bar fills for `percent`, one for each of its first `thresholds` it exceeds.
size_t filledCells(double percent, int thresholds) {
  size_t filled = 0;
  for (int i = 0; i < thresholds; ++i) {
    if (percent > progressThresholds[static_cast<size_t>(i)]) ++filled;
  }
  return filled;
}

void drawBar(Console& console, int row, int colour, double percent, int thresholds) {
  ScreenOperation operation(console);
  static const std::string kFullBar(progressThresholds.size(), kFullBlock);
  char text[32];
  console.gotoXY(kValueColumn, row);
  console.setForeground(kWhite);
  console.write(percentText(percent, text));
  console.gotoXY(kFirstCellColumn, row);
  console.setForeground(colour);
  console.write(std::string_view(kFullBar).substr(0, filledCells(percent, thresholds)));
  console.setForeground(kWhite);
}

/// "100" and every cell of the bar on `row`, the frame's right half block included; the
/// foreground is left in the bar's colour.
void drawFullBar(Console& console, int row, int colour) {
  console.gotoXY(kValueColumn, row);
  console.setForeground(kWhite);
  console.write("100");
  console.setForeground(colour);
  console.write(std::string(1, kRightHalfBlock) + std::string(kBarCells, kFullBlock));
}

/// The bell, `text` at (column, row) in blinking light red (and on standard error without a
/// terminal), the pause, white again.
/// An alarm whose line for standard error (`line`) says more than the panel has room for.
void showAlarm(Console& console, int column, int row, std::string_view text, std::string_view line,
               int pauseMs) {
  ScreenOperation operation(console);
  console.bell();
  console.setBackground(kBlue);
  console.setForeground(kAlarmColour);
  writeValue(console, column, row, text);
  console.message(line);
  console.pause(pauseMs);
  console.setForeground(kWhite);
}

void showAlarm(Console& console, int column, int row, std::string_view text, int pauseMs) {
  showAlarm(console, column, row, text, text, pauseMs);
}

/// Where a report's row of `width` ends: at the last blank within it, when the piece after that
/// blank fits a row of its own (`nextWidth`); a longer piece, such as a deep path, would take more
/// rows than needed whatever is done, so it fills this row instead.
size_t reportCut(std::string_view report, size_t width, size_t nextWidth) {
  if (report.size() <= width) return report.size();
  size_t blank = report.rfind(' ', width);
  if (blank == std::string_view::npos || blank == 0) return width;
  size_t pieceEnd = std::min(report.find(' ', blank + 1), report.size());
  return pieceEnd - (blank + 1) <= nextWidth ? blank : width;
}

/// The report on rows 24 and 25, below the panel, broken at blanks, over whatever stood there
/// before (the reason an archiver did not start). Nothing may scroll the screen there: the
/// panel's title would go, and the terminal's own scroll for the prompt after the last row is
/// one more. So no line end follows, and row 25 keeps its last column free, since a character
/// written there moves the cursor past the screen's end. Only a report longer than the two rows
/// scrolls the panel, for the report is what the operator must read whole.
void writeBelowPanel(Console& console, std::string_view report) {
  constexpr size_t kLastRowWidth = kScreenColumns - 1;
  console.gotoXY(1, kScreenRows - 1);
  console.write(std::string(kScreenColumns, ' '));
  console.write(std::string(kLastRowWidth, ' '));
  int row = kScreenRows - 1;
  while (!report.empty()) {
    size_t width = row < kScreenRows ? kScreenColumns : kLastRowWidth;
    size_t cut = reportCut(report, width, kLastRowWidth);
    console.gotoXY(1, row);
    console.write(report.substr(0, cut));
    report.remove_prefix(cut);
    if (!report.empty() && report.front() == ' ') report.remove_prefix(1);
    if (report.empty()) break;
    if (row < kScreenRows)
      ++row;
    else
      console.lineEnd();
  }
}

/// The reason of an alarm on row 24, below the panel, as far as the row holds it.
void showReasonBelowPanel(Console& console, std::string_view reason) {
  console.gotoXY(1, kReasonRow);
  console.setForeground(kWhite);
  console.setBackground(kBlack);
  console.write(reason.substr(0, kScreenColumns - 1));
}

void showMessageBeforePanel(Console& console, int column, int row, std::string_view text,
                            std::string_view naming) {
  ScreenOperation operation(console);
  console.bell();
  console.lineEnd();
  console.gotoXY(column, row);
  console.writeLine(text);
  console.message(text);
  console.message(naming);
}

}  // namespace

const std::array<uint8_t, kScreenBytes>& panelImage() {
  static const std::array<uint8_t, kScreenBytes> image = buildPanelImage();
  return image;
}

void StatusPanel::paint(const RunOptions& o, const SystemRecord& system) {
  Console& console = console_;
  ScreenOperation operation(console);

  console.showImage(panelImage().data());
  console.hideCursor();
  shown_ = true;

  console.setBackground(kBlue);
  console.setForeground(kWhite);
  writeValue(console, kValueColumn, 4, system.boardName);
  writeValue(console, kValueColumn, 5, longDate(start_));
  writeValue(console, kValueColumn, 6, std::to_string(o.maxDsl));
  writeValue(console, kValueColumn, 7, o.arFlags);
  writeValue(console, kValueColumn, 8, yesNo(o.headerOpen));
  writeValue(console, kRightValueColumn, 8, yesNo(o.footerOpen));
  writeValue(console, kValueColumn, 9, yesNo(isYes(o.listPassworded)));
  writeValue(console, kRightValueColumn, 9, yesNo(isYes(o.listOffline)));
  writeValue(console, kValueColumn, 10, yesNo(isYes(o.listNonValidated)));
  writeValue(console, kRightValueColumn, 10, yesNo(isYes(o.updateDir)));
  writeValue(console, kValueColumn, 11, yesNo(isShareLoaded()));
  writeValue(console, kRightValueColumn, 11, yesNo(system.multiuser != 0));
  writeValue(console, kValueColumn, 12, yesNo(isYes(o.confirmSizes)));
  if (o.useFilesBbs == 'Y' || o.useFilesBbs == 'N')
    writeValue(console, kRightValueColumn, 12, yesNo(isYes(o.useFilesBbs)));
  writeValue(console, kValueColumn, 13, detailColumnsText(o.detailColumns));
  writeValue(console, kValueColumn, 14,
             isYes(o.makeNewList)
                 ? "Yes - Files " + std::to_string(o.newDays) + " Days Old Or Less"
                 : std::string("No"));

  console.setForeground(kTaskBarColour);
  writeValue(console, kValueColumn, kTaskRow, barFrame());
  console.setForeground(kTotalBarColour);
  writeValue(console, kValueColumn, kTotalRow, barFrame());
  console.setForeground(kWhite);

  writeValue(console, kValueColumn, 19, o.listName + ".lst");
  writeValue(console, kValueColumn, 20,
             isYes(o.makeNewList) ? o.newListName + ".lst" : std::string("None Chosen"));
  writeValue(console, kValueColumn, 21, requestFormatText(o.requestFormat));
  writeValue(console, kValueColumn, 22, o.compression);
}

void StatusPanel::showProcessingTitle(std::string_view title) {
  ScreenOperation operation(console_);
  console_.setForeground(kWhite);
  writeValue(console_, kValueColumn, kStepRow, std::string(30, ' '));
  writeValue(console_, kValueColumn, kStepRow, title);
}

void StatusPanel::showTotalFiles(std::string_view filesText) {
  ScreenOperation operation(console_);
  console_.setForeground(kWhite);
  writeValue(console_, kValueColumn, kFilesRow, filesText);
}

void StatusPanel::showAreasDone(uint64_t done, uint64_t toList) {
  double percent = toList == 0 || done > toList
                       ? kListedPercent
                       : static_cast<double>(done) / static_cast<double>(toList) * kListedPercent;
  drawBar(console_, kTotalRow, kTotalBarColour, percent, kTotalBarThresholds);
}

void StatusPanel::showTotalArchived() {
  ScreenOperation operation(console_);
  console_.gotoXY(kValueColumn, kTotalRow);
  console_.write(" 95");
  console_.setForeground(kTotalBarColour);
  console_.write(std::string(1, kRightHalfBlock) + std::string(kBarCells - 1, kFullBlock));
}

void StatusPanel::showTotalFinished() {
  ScreenOperation operation(console_);
  drawFullBar(console_, kTotalRow, kTotalBarColour);
  console_.setForeground(kWhite);
}

void StatusPanel::parkCursorBelowPanel() { console_.gotoXY(1, kReasonRow); }

void StatusPanel::close() {
  console_.gotoXY(kClosingLineColumn, kBoxBottom);
  console_.write(kClosingLine);
  console_.restoreCursor();
  console_.setForeground(kLightGrey);
  console_.setBackground(kBlack);
  console_.clearScreen();
}

void StatusPanel::showFailureReport(std::string_view report) {
  ScreenOperation operation(console_);
  console_.setForeground(kWhite);
  console_.setBackground(kBlack);
  if (shown_)
    writeBelowPanel(console_, report);
  else
    console_.writeLine(report);
  console_.message(report);
}

void StatusPanel::showConfigError(std::string_view message, std::string_view naming) {
  showMessageBeforePanel(console_, kConfigErrorColumn, kConfigErrorRow, message, naming);
}

void StatusPanel::showWrongSystemPath(std::string_view naming) {
  showMessageBeforePanel(console_, kWrongPathColumn, kWrongPathRow, kWrongSystemPath, naming);
}

void StatusPanel::showMissingDirFile() {
  taskBar_.settle();
  showAlarm(console_, kValueColumn, kStepRow, kMissingDirFile, kDirAlarmPauseMs);
}

void StatusPanel::showImportSkipped(uint64_t areaNumber, std::string_view title,
                                    std::string_view reason) {
  taskBar_.settle();
  std::string area = "area " + std::to_string(areaNumber) + ", " + std::string(title) + ": " +
                     std::string(reason);
  ScreenOperation operation(console_);
  // Blanks to the row's end cover the reason of an area skipped before.
  std::string row = area;
  row.resize(std::max<size_t>(row.size(), kScreenColumns - 1), ' ');
  showReasonBelowPanel(console_, row);
  std::string line = std::string(kImportSkipped.substr(0, kImportSkipped.find("  "))) + ": " + area;
  showAlarm(console_, kValueColumn, kStepRow, kImportSkipped, line, kDirAlarmPauseMs);
}

void StatusPanel::showClockBeforeDayOne() {
  taskBar_.settle();
  std::string_view text = kClockBeforeDayOne;
  showAlarm(console_, kValueColumn, kStepRow, text, text.substr(0, text.find("  ")),
            kDirAlarmPauseMs);
}

void StatusPanel::showNaming(std::string_view line) { console_.message(line); }

void StatusPanel::showTaskProgress(double percent) { taskBar_.show(percent); }

void StatusPanel::finishTaskBar() { taskBar_.finish(); }

void StatusPanel::showCorruptDirFile() {
  taskBar_.settle();
  showAlarm(console_, kValueColumn + 1, kFilesRow, kCorruptDirFile, kDirAlarmPauseMs);
}

void StatusPanel::showUnreachableDirectory(std::string_view directory) {
  taskBar_.settle();
  std::string line = std::string(kCannotReach) + std::string(directory);
  std::string_view field = std::string_view(line).substr(0, kBoxRight - kValueColumn);
  showAlarm(console_, kValueColumn, kStepRow, field, line, kDirAlarmPauseMs);
}

void StatusPanel::showImporting() {
  ScreenOperation operation(console_);
  writeValue(console_, kValueColumn, kStepRow, kImporting);
}

void StatusPanel::showStep(Step step) {
  ScreenOperation operation(console_);
  console_.setForeground(kWhite);
  writeValue(console_, kValueColumn, kStepRow, packStepText(step));
}

void StatusPanel::showCommentMissing() {
  taskBar_.settle();
  showAlarm(console_, kValueColumn, kStepRow, kCommentMissing, kCommentMissingPauseMs);
}

void StatusPanel::showArchiverNotStarted(const std::vector<std::string>& reasons) {
  taskBar_.settle();
  if (!reasons.empty()) showReasonBelowPanel(console_, reasons.front());
  showAlarm(console_, kValueColumn, kStepRow, kArchiverNotStarted, kDirAlarmPauseMs);
  // Row 24 has room for the first reason alone, and only until a report takes it.
  for (const std::string& reason : reasons) console_.messageAfterScreen(reason);
}

void StatusPanel::showArchiverPassedOver(const std::vector<std::string>& reasons) {
  ScreenOperation operation(console_);
  if (!reasons.empty()) showReasonBelowPanel(console_, reasons.front());
  for (const std::string& reason : reasons) console_.messageAfterScreen(reason);
}

TaskProgress::TaskProgress(Console& console) : console_(console) {}

void TaskProgress::show(double percent) {
  // Asked each time: a terminal too small at the start of a task may grow during it.
  if (!console_.hasTerminal()) {
    pending_ = true;
    pendingPercent_ = percent;
    return;
  }
  pending_ = false;
  draw(percent);
}

void TaskProgress::settle() {
  if (!pending_) return;
  pending_ = false;
  draw(pendingPercent_);
}

void TaskProgress::finish() {
  pending_ = false;
  ScreenOperation operation(console_);
  drawFullBar(console_, kTaskRow, kTaskBarColour);
  console_.pause(200);
  // The frame without its left half block, which still stands in column 67.
  std::string frame = barFrame();
  frame.pop_back();
  writeValue(console_, kValueColumn, kTaskRow, frame);
  console_.setForeground(kWhite);
}

void TaskProgress::draw(double percent) {
  const Screen& screen = console_.screen();
  if (drawn_ && percent >= roundLow_ && percent < roundHigh_ && percent > cellLow_ &&
      percent <= cellHigh_ && screen.generation() == generation_ &&
      screen.attribute() == attribute_)
    return;
  drawBar(console_, kTaskRow, kTaskBarColour, percent, kBarCells);
  drawn_ = true;
  generation_ = screen.generation();
  attribute_ = screen.attribute();
  // Rounded half away from zero, as the percentage is shown; outside these bounds the bar is
  // simply drawn again.
  double rounded = std::round(percent);
  roundLow_ = rounded > 0 ? rounded - 0.5 : rounded;
  roundHigh_ = rounded >= 0 ? rounded + 0.5 : rounded;
  size_t cells = filledCells(percent, kBarCells);
  constexpr double kNoBound = std::numeric_limits<double>::infinity();
  cellLow_ = cells > 0 ? progressThresholds[cells - 1] : -kNoBound;
  cellHigh_ = cells < progressThresholds.size() ? progressThresholds[cells] : kNoBound;
}

}  // namespace qx
