// The board's texts on a web page or in a feed: code page 437 turned into UTF-8 with the glyphs
// the panel draws, so that every byte, the control range included, is a visible character, and
// escaped, so that no byte of a data file can open markup of any kind in HTML or in XML.
#ifndef QUENDRIX_WEB_WEB_TEXT_H_
#define QUENDRIX_WEB_WEB_TEXT_H_

#include <string>
#include <string_view>

namespace qx {

class TextWriter;

/// Appends `cp437` to `out` as escaped UTF-8: '<', '>', '&', '"' and '\'' become references, so
/// the text is safe as element content and inside a quoted attribute alike.
void appendWebText(std::string& out, std::string_view cp437);
/// The same, written into `out`.
void writeWebText(TextWriter& out, std::string_view cp437);
std::string webText(std::string_view cp437);

/// `text` without its ANSI escape sequences (ESC '[' ... final byte, or ESC and one byte), as the
/// operator's header and footer hold them for callers' terminals.
std::string withoutAnsiSequences(std::string_view text);

}  // namespace qx

#endif  // QUENDRIX_WEB_WEB_TEXT_H_
