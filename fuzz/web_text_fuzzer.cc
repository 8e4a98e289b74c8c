// The board's texts on a web page, on any bytes: well-formed UTF-8 without a control character,
// no '<', '>', '"' or '\'' left, no '&' but one that starts the reference it stands for, and
// every byte shown as the glyph the panel draws for it; the operator's header and footer without
// their escape sequences the same.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/console.h"
#include "web/web_text.h"

namespace {

using qx::fuzz::require;

/// The length of the UTF-8 sequence at the start of `text`, or 0 when it is not a well-formed
/// one (overlong forms, surrogates and code points past 10FFFFh included).
size_t utf8Length(std::string_view text) {
  auto byte = [&text](size_t at) { return static_cast<unsigned char>(text[at]); };
  unsigned char first = byte(0);
  size_t length = first < 0x80 ? 1 : first >= 0xC2 && first <= 0xDF ? 2
                  : (first & 0xF0) == 0xE0                         ? 3
                  : first >= 0xF0 && first <= 0xF4                 ? 4
                                                                   : 0;
  if (length == 0 || length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k)
    if ((byte(k) & 0xC0) != 0x80) return 0;
  if (length == 3 && first == 0xE0 && byte(1) < 0xA0) return 0;
  if (length == 3 && first == 0xED && byte(1) >= 0xA0) return 0;
  if (length == 4 && first == 0xF0 && byte(1) < 0x90) return 0;
  if (length == 4 && first == 0xF4 && byte(1) >= 0x90) return 0;
  return length;
}

/// The byte each shown character stands for: the first of the bytes drawn with it.
const std::map<std::string, unsigned char, std::less<>>& bytesOfGlyphs() {
  static const auto glyphs = [] {
    std::map<std::string, unsigned char, std::less<>> byGlyph;
    for (int byte = 255; byte >= 0; --byte)
      byGlyph[std::string(qx::cp437Glyph(static_cast<unsigned char>(byte)))] =
          static_cast<unsigned char>(byte);
    return byGlyph;
  }();
  return glyphs;
}

/// Holds `escaped` to the rules of text on a page, and reads it back as the bytes it shows:
/// each reference as its character, each glyph as the first byte drawn with it.
std::string checkedAndReadBack(std::string_view escaped) {
  static const std::pair<std::string_view, char> kReferences[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&#39;", '\''}};
  std::string shown;
  while (!escaped.empty()) {
    char c = escaped.front();
    require(c != '<' && c != '>' && c != '"' && c != '\'', "no markup character left as it is");
    if (c == '&') {
      bool known = false;
      for (const auto& [reference, character] : kReferences) {
        if (!escaped.starts_with(reference)) continue;
        known = true;
        shown += character;
        escaped.remove_prefix(reference.size());
        break;
      }
      require(known, "an '&' starts the reference of a character");
      continue;
    }
    size_t length = utf8Length(escaped);
    require(length > 0, "well-formed UTF-8");
    require(length > 1 || (c >= 0x20 && c != 0x7F), "no control character");
    auto glyph = bytesOfGlyphs().find(escaped.substr(0, length));
    require(glyph != bytesOfGlyphs().end(), "each character is the glyph of a byte");
    shown += static_cast<char>(glyph->second);
    escaped.remove_prefix(length);
  }
  return shown;
}

/// `text` with each byte replaced by the first byte drawn with the same glyph.
std::string asShown(std::string_view text) {
  std::string shown;
  for (char c : text)
    shown += static_cast<char>(
        bytesOfGlyphs().find(qx::cp437Glyph(static_cast<unsigned char>(c)))->second);
  return shown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = qx::fuzz::asText(data, size);

  std::string escaped = qx::webText(text);
  require(escaped.size() <= qx::kMostWebBytesPerByte * text.size(), "within its stated room");
  require(checkedAndReadBack(escaped) == asShown(text), "every byte shown, in order, once");
  std::string appended = "<p>";
  qx::appendWebText(appended, text);
  require(appended == "<p>" + escaped, "appended after what was there, unchanged");

  // The header and footer: no escape sequence left, nothing added, and then the same rules.
  std::string plain = qx::withoutAnsiSequences(text);
  require(plain.find('\x1B') == std::string::npos, "no escape byte left");
  size_t at = 0;
  for (char c : plain) {
    at = text.find(c, at);
    require(at != std::string_view::npos, "only bytes of the text, in order");
    ++at;
  }
  checkedAndReadBack(qx::webText(plain));
  return 0;
}
