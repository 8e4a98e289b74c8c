// The request list of the board's mailer (okfile.lst): which directories, or which single files,
// another system may request.
#include "list/request_list.h"

#include "host/dir_name.h"
#include "platform/dos_path.h"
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

bool isRequestableName(std::string_view name) {
  if (!isSafeDataName(name)) return false;
  for (char c : name) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

void writeFileRequestLine(TextWriter& requestList, std::string_view areaDir,
                          std::string_view fileName) {
  // Short enough to stay inside the string itself: no allocation per listed file.
  std::string name = nameOnDisk(fileName);
  if (!isRequestableName(name)) return;
  requestList.write(areaDir);
  requestList.write(name);
  requestList.write("\r\n");
}

}  // namespace qx
