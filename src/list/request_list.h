// The mailer's request list, okfile.lst: the alias lines and one line per area (Binkley), one
// line per area (FrontDoor), or one line per listed file (complete).
#ifndef QUENDRIX_LIST_REQUEST_LIST_H_
#define QUENDRIX_LIST_REQUEST_LIST_H_

#include <string>
#include <string_view>

namespace qx {

class TextWriter;

constexpr std::string_view kRequestListName = "okfile.lst";
constexpr std::string_view kAliasFileName = "alias.txt";

/// Copies alias.txt, when it can be opened, into the request list.
void copyAliasFile(TextWriter& requestList);

/// The per-area line of forms 'B' (the directory and "*.*") and 'F' (the directory); nothing else.
void writeAreaRequestLine(TextWriter& requestList, char requestFormat, std::string_view filePath);

/// False for a name on disk that must not be offered for request: one the run would never open
/// (it could reach outside the area) or one holding a control character, which could end the
/// line early and add a line of its own ("C:\*.*").
bool isRequestableName(std::string_view name);

/// The per-file line of form 'C': the area's directory and the name without blanks; nothing for
/// a name that is not requestable.
void writeFileRequestLine(TextWriter& requestList, std::string_view areaDir,
                          std::string_view fileName);

}  // namespace qx

#endif  // QUENDRIX_LIST_REQUEST_LIST_H_
