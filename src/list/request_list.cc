// The request list of the board's mailer (okfile.lst): which directories, or which single files,
// another system may request.
#include "list/request_list.h"

#include <cstring>

#include "host/dir_entry.h"
#include "host/dir_name.h"
#include "platform/dos_path.h"
#include "platform/file_status.h"
#include "platform/text_reader.h"
#include "platform/text_writer.h"

namespace qx {

void copyAliasFile(TextWriter& requestList) {
  // An alias file that is the request list itself holds last night's list, which is being
  // written over: copied in, it would grow the list by itself every night.
  if (sameFile(kAliasFileName, requestList.dosPath())) return;
  TextReader alias;
  // A board without aliases simply has none; it is not worth a message.
  if (alias.open(kAliasFileName) != 0) return;
  std::string line;
  while (alias.readLine(line)) requestList.writeLine(line);
  alias.close();
}

void RequestList::beginArea(const ListedArea& area) {
  if (format_ == 'B') {
    list_.write(area.filePath);
    list_.writeLine("*.*");
  } else if (format_ == 'F') {
    list_.writeLine(area.filePath);
  }
  areaDir_.assign(area.filePath);
  areaDirLength_ = area.filePath.size();
  areaDir_.resize(areaDirLength_ + kDirPiece);
}

namespace {

/// The bytes that keep a name on disk off the list: those of a name the run would never open (it
/// could reach outside the area); the control characters, which could end the line early and add
/// a line of its own ("C:\\*.*"); and the mailer's wildcards, with which one line would offer
/// every file of the directory ("C:\\FILES\\UPLOADS\\*.*").
constexpr uint8_t kUnrequestable = name_byte::kUnsafe | name_byte::kControl | name_byte::kWildcard;

}  // namespace

void RequestList::listEntries(std::span<const ListedEntry> entries) {
  if (format_ != 'C') return;
  // Each line is the area's directory, copied in pieces of known size, and the name put right
  // after it in the same way: what either puts past its end is overwritten by what follows, or
  // lies past the line and is not kept. A name that must not be requested is put all the same,
  // and then not kept.
  const size_t room = areaDirLength_ + kDirPiece + kStoredNameBytes + 3;
  for (const ListedEntry& listed : entries) {
    if (!listed.offered) continue;
    char* line = list_.beginFill(room);
    for (size_t done = 0; done < areaDirLength_; done += kDirPiece)
      std::memcpy(line + done, areaDir_.data() + done, kDirPiece);
    char* name = line + areaDirLength_;
    PutName put = putNameOnDiskAt(listed.record + dir_entry_offset::kFileName, name);
    if ((put.byteKinds & kUnrequestable) != 0 ||
        isReservedDataName(std::string_view(name, put.length)))
      continue;
    char* end = name + put.length;
    end[0] = '\r';
    end[1] = '\n';
    list_.endFill(end + 2);
  }
}

}  // namespace qx
