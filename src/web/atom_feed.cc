// The Atom document of the newest files. Its ids are name-based UUIDs of what identifies a file
// on the board, its dates the upload days at midnight UTC: the board keeps days, not times.
#include "web/atom_feed.h"

#include <algorithm>

#include "host/day_number.h"
#include "platform/text_writer.h"
#include "web/name_uuid.h"
#include "web/web_text.h"

namespace qx {

namespace {

/// Whether `a` is to be kept before `b`.
bool newer(const FeedEntry& a, const FeedEntry& b) {
  // Day 200 comes before day 199 whatever their orders; within day 200, order 3 comes before order
  // 7. Equal entries give false both ways, the strict ordering that the heap and sort calls
  // require.
  return a.dayNumber != b.dayNumber ? a.dayNumber > b.dayNumber : a.order < b.order;
}

std::string atomDate(uint16_t dayNumber) { return isoDateText(dayNumber) + "T00:00:00Z"; }

/// Blanks alone name nobody.
bool isBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// `name` goes out unchanged, so it must be a valid element name; the content alone passes through
// writeWebText.
void writeElement(TextWriter& out, std::string_view name, std::string_view cp437) {
  out.write("<");
  out.write(name);
  out.write(">");
  writeWebText(out, cp437);
  out.write("</");
  out.write(name);
  out.write(">\n");
}

}  // namespace

// The comparison is strict because a later entry of the same day loses the tie on order: with a
// full heap whose top is day 150, day 150 is turned down and 151 is kept. The test of `limit_`
// keeps front() off an empty heap.
bool NewestFiles::wouldKeep(uint16_t dayNumber) const {
  return heap_.size() < limit_ || (limit_ > 0 && dayNumber > heap_.front().dayNumber);
}

void NewestFiles::offer(FeedEntry entry) {
  if (heap_.size() == limit_) {
    // A limit of 0 counts as full from the start, so it must be tested before front() is read.
    if (limit_ == 0 || !newer(entry, heap_.front())) return;
    // With `newer` as the comparison the top is the oldest entry kept. pop_heap moves it to the
    // back, where the new entry overwrites it.
    std::pop_heap(heap_.begin(), heap_.end(), newer);
    heap_.back() = std::move(entry);
  } else {
    heap_.push_back(std::move(entry));
  }
  // Both branches leave the new entry at the back with a valid heap before it, as push_heap
  // expects.
  std::push_heap(heap_.begin(), heap_.end(), newer);
}

// Sorts a copy, so the heap stays intact and further entries can be offered.
std::vector<FeedEntry> NewestFiles::newestFirst() const {
  std::vector<FeedEntry> entries = heap_;
  std::sort(entries.begin(), entries.end(), newer);
  return entries;
}

std::string feedEntryId(std::string_view boardName, uint64_t areaPosition,
                        std::string_view fileName, uint16_t dayNumber) {
  // The zero bytes keep the fields apart: without them area 1 with file "2A" and area 12 with file
  // "A" would both give "12A". Changing a field or the order changes the ids, and feed readers
  // would take old files for new ones.
  std::string name(boardName);
  name.append(1, '\0').append(std::to_string(areaPosition));
  name.append(1, '\0').append(fileName);
  name.append(1, '\0').append(std::to_string(dayNumber));
  return nameUuidUrn(name);
}

void writeAtomFeed(TextWriter& out, std::string_view boardName,
                   const std::vector<FeedEntry>& entries) {
  // A board without new files dates its feed at the board's day 1.
  uint16_t newestDay = entries.empty() ? 1 : entries.front().dayNumber;
  out.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
  out.write("<feed xmlns=\"http://www.w3.org/2005/Atom\">\n");
  // The zero is added as a char, since a "\0" literal would append nothing.
  out.write("<id>" + nameUuidUrn(std::string("feed") + '\0' + std::string(boardName)) + "</id>\n");
  out.write("<title>");
  writeWebText(out, boardName);
  out.write(": new files</title>\n");
  out.write("<updated>" + atomDate(newestDay) + "</updated>\n");
  out.write("<author>");
  writeElement(out, "name", boardName);
  out.write("</author>\n");
  out.write("<link rel=\"alternate\" type=\"text/html\" href=\"new.html\"/>\n");
  out.write("<generator>QUENDRIX</generator>\n");
  for (const FeedEntry& entry : entries) {
    out.write("<entry>\n");
    out.write("<id>" +
              feedEntryId(boardName, entry.areaPosition, entry.fileName, entry.dayNumber) +
              "</id>\n");
    writeElement(out, "title", entry.fileName);
    out.write("<updated>" + atomDate(entry.dayNumber) + "</updated>\n");
    out.write("<author>");
    // An empty uploader counts as blank too, so the board's name stands in and the author's name
    // is not left empty.
    writeElement(out, "name", isBlank(entry.uploader) ? boardName : entry.uploader);
    out.write("</author>\n");
    out.write("<category term=\"");
    writeWebText(out, entry.areaTitle);
    out.write("\"/>\n");
    out.write("<content type=\"text\">");
    writeWebText(out, entry.description);
    out.write("</content>\n");
    out.write("</entry>\n");
  }
  out.write("</feed>\n");
}

}  // namespace qx
