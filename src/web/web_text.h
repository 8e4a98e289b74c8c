// The board's texts on a web page or in a feed: code page 437 turned into UTF-8 with the glyphs
// the panel draws, so that every byte, the control range included, is a visible character, and
// escaped, so that no byte of a data file can open markup of any kind in HTML or in XML.
#ifndef QUENDRIX_WEB_WEB_TEXT_H_
#define QUENDRIX_WEB_WEB_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace qx {

class TextWriter;

/// The most bytes one byte of code page 437 takes escaped: "&quot;".
constexpr size_t kMostWebBytesPerByte = 6;

/// Puts `cp437` at `out` as escaped UTF-8: '<', '>', '&', '"' and '\'' become references, so the
/// text is safe as element content and inside a quoted attribute alike. `out` has room for
/// kMostWebBytesPerByte bytes for each byte of `cp437`; returns the end of what was put.
char* putWebText(std::string_view cp437, char* out);
/// The same, appended to `out`.
void appendWebText(std::string& out, std::string_view cp437);
/// The same, written into `out`.
void writeWebText(TextWriter& out, std::string_view cp437);
std::string webText(std::string_view cp437);

/// `text` without its ANSI escape sequences (ESC '[' ... final byte, or ESC and one byte), as the
/// operator's header and footer hold them for callers' terminals.
std::string withoutAnsiSequences(std::string_view text);

}  // namespace qx

#endif  // QUENDRIX_WEB_WEB_TEXT_H_
