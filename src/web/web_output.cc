// The web pages and the feed, from the listing's calls. The area pages and the page of new files
// are written as the areas come; the index needs every area's counts and the feed the newest
// files of all areas, so they are written at the end, from what was kept.
#include "web/web_output.h"

#include "host/dir_entry.h"
#include "list/listing_output.h"
#include "list/text_helpers.h"
#include "platform/dos_path.h"
#include "platform/text_reader.h"
#include "web/web_page.h"
#include "web/web_text.h"

namespace qx {

namespace {

constexpr std::string_view kIndexName = "index.html";
constexpr std::string_view kNewPageName = "new.html";
constexpr std::string_view kFeedName = "new.atom";

}  // namespace

WebOutput::WebOutput(WebSettings settings)
    : settings_(std::move(settings)),
      boardHtml_(webText(settings_.boardName)),
      momentHtml_(runMomentHtml(settings_.moment)),
      directory_(settings_.directory) {}

void WebOutput::start() {
  directory_.prepare();
  directory_.createWorkFile(newPage_, kNewPageName);
  writePageStart(newPage_, boardHtml_ + ": new files", boardHtml_, momentHtml_);
  newPage_.write("<h2>New files</h2>\n");
}

void WebOutput::beginArea(const ListedArea& area) {
  areas_.push_back({area.position, std::string(area.plainTitle), 0, 0});
  areaHasNewFiles_ = false;
  directory_.createWorkFile(page_, areaPageName(area.position));
  std::string titleHtml = webText(area.plainTitle);
  writePageStart(page_, boardHtml_ + ": " + titleHtml, boardHtml_, momentHtml_);
  page_.write("<h2>");
  page_.write(titleHtml);
  page_.write("</h2>\n");
  areaHasFiles_ = false;
}

void WebOutput::listEntries(std::span<const ListedEntry> entries) {
  for (const ListedEntry& listed : entries) listEntry(listed);
}

void WebOutput::listEntry(const ListedEntry& listed) {
  std::string_view name = listed.name().text();
  FileRow row;
  row.fileName = name;
  row.description = listed.description();
  row.present = listed.entrySize > 0;
  row.bytes = listed.sizeBytes;
  row.dayNumber = listed.dayNumber;
  row.isNew = listed.isNew;
  // A table opens with its first row: an empty one is no table to a checker.
  if (!areaHasFiles_) writeFileTableStart(page_);
  areaHasFiles_ = true;
  writeFileRow(page_, row, uploadDates_);
  ++entriesSeen_;

  // The same files as the new-files list, with the size as stored, as that list shows it.
  if (!listed.isNew || (!settings_.listOffline && listed.entrySize == 0)) return;
  const AreaSummary& area = areas_.back();
  if (!areaHasNewFiles_) {
    areaHasNewFiles_ = true;
    anyNewFile_ = true;
    newPage_.write("<h3><a href=\"");
    newPage_.write(areaPageName(area.position));
    newPage_.write("\">");
    writeWebText(newPage_, area.title);
    newPage_.write("</a></h3>\n");
    writeFileTableStart(newPage_);
  }
  row.present = listed.sizeBlocks > 0;
  row.bytes = int64_t{listed.sizeBlocks} * kBlockBytes;
  writeFileRow(newPage_, row, uploadDates_);
  if (newest_.wouldKeep(listed.dayNumber)) {
    newest_.offer({listed.dayNumber, entriesSeen_, area.position, area.title, std::string(name),
                   std::string(listed.uploader()), std::string(listed.description())});
  }
}

void WebOutput::endArea(const AreaResult& result) {
  AreaSummary& area = areas_.back();
  area.entries = result.entriesListed;
  area.bytes = result.bytes;
  if (areaHasFiles_) writeFileTableEnd(page_);
  page_.write("<p>" + groupThousands(result.entriesListed) + " files, " +
              groupThousands(static_cast<uint64_t>(result.bytes)) + " bytes</p>\n");
  writePageEnd(page_);
  closeWorkFile(page_);
  if (areaHasNewFiles_) writeFileTableEnd(newPage_);
}

void WebOutput::closeWorkFile(TextWriter& writer) {
  // The file goes to the disk while the next is written; finish waits for them all at once.
  writer.startWriteback();
  writer.close();
}

void WebOutput::copyOperatorText(const std::string& fileName) {
  if (fileName.empty()) return;
  TextReader source;
  if (source.open(fileName) != 0) return;
  std::string line;
  bool first = true;
  while (source.readLine(line)) {
    if (first) page_.write("<pre>");
    first = false;
    writeWebText(page_, withoutAnsiSequences(line));
    page_.write("\n");
  }
  if (!first) page_.write("</pre>\n");
}

void WebOutput::writeIndex() {
  directory_.createWorkFile(page_, kIndexName);
  writePageStart(page_, boardHtml_ + ": file areas", boardHtml_, momentHtml_);
  copyOperatorText(settings_.headerFile);
  page_.write("<h2>File areas</h2>\n<table>\n<thead><tr><th>Area</th><th class=\"n\">Files</th>"
              "<th class=\"n\">Bytes</th></tr></thead>\n<tbody>\n");
  uint64_t files = 0;
  int64_t bytes = 0;
  for (const AreaSummary& area : areas_) {
    files += area.entries;
    bytes += area.bytes;
    page_.write("<tr><td><a href=\"" + areaPageName(area.position) + "\">");
    writeWebText(page_, area.title);
    page_.write("</a></td><td class=\"n\">" + groupThousands(area.entries) +
                "</td><td class=\"n\">" + groupThousands(static_cast<uint64_t>(area.bytes)) +
                "</td></tr>\n");
  }
  page_.write("</tbody>\n<tfoot><tr><th>Total</th><th class=\"n\">" + groupThousands(files) +
              "</th><th class=\"n\">" + groupThousands(static_cast<uint64_t>(bytes)) +
              "</th></tr></tfoot>\n</table>\n");
  page_.write("<p><a href=\"new.html\">New files</a> <a href=\"new.atom\">Feed of new "
              "files</a></p>\n");
  copyOperatorText(settings_.footerFile);
  writePageEnd(page_);
  closeWorkFile(page_);
}

void WebOutput::finish() {
  if (!anyNewFile_) newPage_.write("<p>No new files.</p>\n");
  writePageEnd(newPage_);
  closeWorkFile(newPage_);
  writeIndex();
  directory_.createWorkFile(page_, kFeedName);
  writeAtomFeed(page_, settings_.boardName, newest_.newestFirst());
  closeWorkFile(page_);
  directory_.syncWorkFiles();
}

void WebOutput::publish() { directory_.publish(); }

}  // namespace qx
