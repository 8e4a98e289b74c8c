// The request list of the board's mailer (okfile.lst): which directories, or which single files,
// another system may request.
#include "list/request_list.h"

#include "host/dir_name.h"
#include "platform/files.h"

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

std::string withoutBlanks(std::string_view name) {
  std::string plain;
  plain.reserve(name.size());
  for (char c : name)
    if (c != ' ') plain += c;
  return plain;
}

void writeFileRequestLine(TextWriter& requestList, std::string_view areaDir,
                          std::string_view fileName) {
  requestList.write(areaDir);
  forEachPieceOfNameOnDisk(fileName, [&](std::string_view piece) { requestList.write(piece); });
  requestList.write("\r\n");
}

}  // namespace qx
