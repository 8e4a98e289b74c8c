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

/// The per-file line of form 'C': the area's directory and the name without blanks; nothing for
/// a name on disk that must not be offered for request: one the run would never open, or one
/// holding a control character.
void writeFileRequestLine(TextWriter& requestList, std::string_view areaDir,
                          std::string_view fileName);

}  // namespace qx

#endif  // QUENDRIX_LIST_REQUEST_LIST_H_
