// The pages' markup. They must read the same in a text browser and without the style: the style
// only spaces and shades what the markup says already, so a new file is marked by a word, not
// by a colour, and nothing is loaded from anywhere else, nor run.
#include "web/web_page.h"

#include <algorithm>
#include <cstring>

#include "host/day_number.h"
#include "list/text_helpers.h"
#include "platform/clock.h"
#include "platform/text_writer.h"
#include "web/web_text.h"

namespace qx {

namespace {

// The monospaced faces that draw the box characters of the operator's header art.
constexpr std::string_view kStyle =
    "body{font-family:system-ui,sans-serif;line-height:1.4;margin:0 auto;max-width:80em;"
    "padding:0 1em}"
    "table{border-collapse:collapse;width:100%}"
    "th,td{border-bottom:1px solid #ccc;padding:.2em .5em;text-align:left;vertical-align:top}"
    "th{background:#eee}"
    ".n,.files td:nth-child(2),.files th:nth-child(2){text-align:right;white-space:nowrap}"
    ".files td:first-child{font-family:monospace}"
    ".files td:first-child,.files td:nth-child(3){white-space:nowrap}"
    "tr.new{background:#fff4c8}"
    "pre{font-family:'DejaVu Sans Mono',Consolas,monospace;line-height:1.15;overflow-x:auto}"
    "nav a{margin-right:1em}"
    "@media (max-width:40em){body{padding:0 .3em}th,td{padding:.2em}}";

std::string digits(int value, size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

}  // namespace

std::string runMomentHtml(const DateTime& moment) {
  std::string date = digits(moment.year, 4) + "-" + digits(moment.month, 2) + "-" +
                     digits(moment.day, 2);
  std::string time = digits(moment.hour, 2) + ":" + digits(moment.minute, 2);
  return "<time datetime=\"" + date + "T" + time + "\">" + date + " " + time + "</time>";
}

void writePageStart(TextWriter& out, std::string_view titleHtml, std::string_view boardHtml,
                    std::string_view momentHtml) {
  out.write("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n");
  out.write("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
  out.write("<title>");
  out.write(titleHtml);
  out.write("</title>\n");
  out.write("<link rel=\"alternate\" type=\"application/atom+xml\" title=\"New files\" "
            "href=\"new.atom\">\n");
  out.write("<style>");
  out.write(kStyle);
  out.write("</style>\n</head>\n<body>\n<header>\n<h1>");
  out.write(boardHtml);
  out.write("</h1>\n<p>Files as listed on ");
  out.write(momentHtml);
  out.write("</p>\n<nav><a href=\"index.html\">All areas</a> <a href=\"new.html\">New files</a> "
            "<a href=\"new.atom\">Feed of new files</a></nav>\n</header>\n<main>\n");
}

void writePageEnd(TextWriter& out) { out.write("</main>\n</body>\n</html>\n"); }

void writeFileTableStart(TextWriter& out) {
  out.write("<table class=\"files\">\n<thead><tr><th>Name</th><th>Size</th><th>Uploaded</th>"
            "<th>New</th><th>Description</th></tr></thead>\n<tbody>\n");
}

std::string_view UploadDates::text(uint16_t dayNumber) {
  Slot& slot = slots_[dayNumber % kSlots];
  if (slot.dayNumber != dayNumber) {
    std::string text = isoDateText(dayNumber);
    slot.size = static_cast<uint8_t>(std::min(text.size(), sizeof slot.text));
    std::memcpy(slot.text, text.data(), slot.size);
    slot.dayNumber = dayNumber;
  }
  return {slot.text, slot.size};
}

void writeFileRow(TextWriter& out, const FileRow& row, UploadDates& dates) {
  // An area may list a million files: a row leaves out the end tags HTML lets it leave out, and
  // the date is the time element's own text, which is all the markup a row can spare.
  constexpr std::string_view kStart = "<tr><td>";
  constexpr std::string_view kNewStart = "<tr class=\"new\"><td>";
  constexpr std::string_view kSize = "<td>";
  constexpr std::string_view kOffline = "offline";
  constexpr std::string_view kDate = "<td><time>";
  constexpr std::string_view kDescription = "</time><td><td>";
  constexpr std::string_view kNewDescription = "</time><td>new<td>";
  // The markup, a date, and a size of at most 19 digits and 6 commas.
  constexpr size_t kMostMarkup = kNewStart.size() + kSize.size() + 25 + kDate.size() + 11 +
                                 kNewDescription.size() + 1;
  char* at = out.beginFill(kMostMarkup +
                           kMostWebBytesPerByte * (row.fileName.size() + row.description.size()));
  auto put = [&at](std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    at += text.size();
  };
  put(row.isNew ? kNewStart : kStart);
  at = putWebText(row.fileName, at);
  put(kSize);
  if (row.present) {
    auto bytes = static_cast<uint64_t>(row.bytes);
    at += groupedLength(bytes);
    groupThousandsBefore(bytes, at);
  } else {
    put(kOffline);
  }
  put(kDate);
  put(dates.text(row.dayNumber));
  put(row.isNew ? kNewDescription : kDescription);
  at = putWebText(row.description, at);
  *at++ = '\n';
  out.endFill(at);
}

void writeFileTableEnd(TextWriter& out) { out.write("</tbody>\n</table>\n"); }

}  // namespace qx
