// The parts of the lists that belong to no area: the operator's header and footer, the banner
// naming the board and the moment of the run, and the totals of the whole run.
#include "list/list_banner.h"

#include <cstdint>
#include <string>

#include "list/text_helpers.h"
#include "platform/files.h"
#include "run/run_state.h"
#include "run/status_panel.h"

namespace qx {

namespace {

constexpr size_t kSeparatorWidth = 79;

/// Copies the rest of `source` into the complete list and, when one is made, the new-files list.
void copyText(RunState& run, TextReader& source) {
  bool toNewList = isYes(run.options.makeNewList);
  std::string line;
  while (source.readLine(line)) {
    run.completeList.writeLine(line);
    if (toNewList) run.newList.writeLine(line);
  }
}

/// The first three banner lines, the same in both lists.
void writeBannerTop(TextWriter& list, const std::string& moment) {
  list.writeLine("");
  std::string programLine(kProgramTitle);
  programLine.append("  ").append(kCopyrightNotice);
  list.writeLine(programLine);
  list.writeLine(moment);
}

}  // namespace

void copyHeader(RunState& run) {
  if (run.options.headerOpen) copyText(run, run.headerFile);
}

void writeBanner(RunState& run) {
  std::string moment = "For " + run.system.boardName + " on " + longDate() + " at " +
                       twoDigits(run.runHour) + ":" + twoDigits(run.runMinute);
  writeBannerTop(run.completeList, moment);
  run.completeList.writeLine("* Indicates Files Less Than " + std::to_string(run.options.newDays) +
                             " Days Old.");
  if (isYes(run.options.makeNewList)) writeBannerTop(run.newList, moment);
}

void writeTrailer(RunState& run) {
  const std::string separator(kSeparatorWidth, '*');
  TextWriter& list = run.completeList;
  list.writeLine("");
  list.writeLine("");
  list.writeLine(separator);
  list.writeLine("");
  // Until sizes are confirmed the total counts 128-byte blocks.
  int64_t bytes = run.totals.grandTotal;
  if (!isYes(run.options.confirmSizes)) bytes *= 128;
  list.writeLine("Total Files = " + run.totals.filesText + " For A Total Of " +
                 groupThousands(bytes) + " Bytes");
  list.writeLine("");
  list.writeLine(separator);
  if (run.options.footerOpen) copyText(run, run.footerFile);
}

}  // namespace qx
