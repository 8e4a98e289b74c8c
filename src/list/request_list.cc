// The request list of the board's mailer (okfile.lst): which directories, or which single files,
// another system may request.
#include "list/request_list.h"

#include <algorithm>
#include <cstring>

#include "host/dir_name.h"
#include "platform/dos_path.h"
#include "platform/text_reader.h"
#include "platform/text_writer.h"

namespace qx {

void copyAliasFile(TextWriter& requestList) {
  TextReader alias;
  // A board without aliases simply has none; it is not worth a message.
  if (alias.open(kAliasFileName) != 0) return;
  std::string line;
  while (alias.readLine(line)) requestList.writeLine(line);
  alias.close();
}

void writeAreaRequestLine(TextWriter& requestList, char requestFormat, std::string_view filePath) {
  if (requestFormat == 'B') {
    requestList.write(filePath);
    requestList.writeLine("*.*");
  } else if (requestFormat == 'F') {
    requestList.writeLine(filePath);
  }
}

namespace {

/// The bytes that keep a name on disk off the list: those of a name the run would never open (it
/// could reach outside the area); the control characters, which could end the line early and add
/// a line of its own ("C:\\*.*"); and the mailer's wildcards, with which one line would offer
/// every file of the directory ("C:\\FILES\\UPLOADS\\*.*").
constexpr ByteTable kUnrequestableBytes = [] {
  ByteTable refused = kUnsafeDataNameBytes;
  for (unsigned char c = 0; c < 0x20; ++c) refused[c] = true;
  refused[0x7F] = true;
  refused['*'] = true;
  refused['?'] = true;
  return refused;
}();

}  // namespace

void writeFileRequestLine(TextWriter& requestList, std::string_view areaDir,
                          std::string_view fileName) {
  // The line is built in the list's buffer and kept only when the name may be requested.
  // Room for the name as putNameOnDisk asks, or its line end, whichever is more.
  char* line = requestList.beginFill(areaDir.size() + std::max<size_t>(fileName.size(), 12) + 3);
  std::memcpy(line, areaDir.data(), areaDir.size());
  char* name = line + areaDir.size();
  size_t length = putNameOnDisk(fileName, kUnrequestableBytes, name);
  if (length == std::string_view::npos || isReservedDataName({name, length})) return;
  name[length] = '\r';
  name[length + 1] = '\n';
  requestList.endFill(name + length + 2);
}

}  // namespace qx
