// The parts of the lists that belong to no area: the operator's header and footer, the banner
// naming the board and the moment of the run, and the totals of the whole run.
#include "list/list_banner.h"

#include <string>

#include "list/text_helpers.h"
#include "platform/clock.h"
#include "platform/text_reader.h"
#include "platform/text_writer.h"

namespace qx {

const std::string_view kCopyrightNotice = "(C) The QUENDRIX Developers";

namespace {

constexpr size_t kSeparatorWidth = 79;

/// The first three banner lines, the same in both lists.
void writeBannerTop(TextWriter& list, const std::string& moment) {
  list.writeLine("");
  std::string programLine(kProgramTitle);
  programLine.append("  ").append(kCopyrightNotice);
  list.writeLine(programLine);
  list.writeLine(moment);
}

}  // namespace

void copyIntoLists(TextReader& source, TextWriter& completeList, TextWriter* newList) {
  std::string line;
  while (source.readLine(line)) {
    completeList.writeLine(line);
    if (newList) newList->writeLine(line);
  }
}

void writeBanner(TextWriter& completeList, TextWriter* newList, std::string_view boardName,
                 const DateTime& start, uint8_t newDays) {
  std::string moment = "For " + std::string(boardName) + " on " + longDate(start) + " at " +
                       twoDigits(start.hour) + ":" + twoDigits(start.minute);
  writeBannerTop(completeList, moment);
  completeList.writeLine("* Indicates Files Less Than " + std::to_string(newDays) + " Days Old.");
  if (newList) writeBannerTop(*newList, moment);
}

void writeTrailer(TextWriter& completeList, std::string_view filesText, int64_t totalBytes) {
  const std::string separator(kSeparatorWidth, '*');
  completeList.writeLine("");
  completeList.writeLine("");
  completeList.writeLine(separator);
  completeList.writeLine("");
  completeList.writeLine("Total Files = " + std::string(filesText) + " For A Total Of " +
                         groupThousands(static_cast<uint64_t>(totalBytes)) + " Bytes");
  completeList.writeLine("");
  completeList.writeLine(separator);
}

}  // namespace qx
