// Escaped UTF-8 from code page 437. Each byte has one replacement, worked out once: its glyph,
// or a character reference for the five characters that carry meaning in markup. Runs of bytes
// that stand for themselves are copied whole, which keeps a description a few copies.
#include "web/web_text.h"

#include <array>
#include <cstddef>

#include "platform/console.h"
#include "platform/files.h"

namespace qx {

namespace {

constexpr char kEscape = 0x1B;

struct WebGlyphs {
  std::array<std::string_view, 256> text;
  std::array<bool, 256> asIs;  ///< the byte is its own UTF-8 and needs no reference
};

const WebGlyphs& webGlyphs() {
  static const WebGlyphs glyphs = [] {
    WebGlyphs table;
    for (size_t byte = 0; byte < 256; ++byte) {
      auto c = static_cast<unsigned char>(byte);
      std::string_view glyph = cp437Glyph(c);
      switch (c) {
        case '<': glyph = "&lt;"; break;
        case '>': glyph = "&gt;"; break;
        case '&': glyph = "&amp;"; break;
        case '"': glyph = "&quot;"; break;
        case '\'': glyph = "&#39;"; break;
        default: break;
      }
      table.text[byte] = glyph;
      table.asIs[byte] = glyph.size() == 1 && static_cast<unsigned char>(glyph[0]) == c;
    }
    return table;
  }();
  return glyphs;
}

/// Hands `sink` the escaped text in pieces.
template <typename Sink>
void escapeInto(std::string_view cp437, Sink&& sink) {
  const WebGlyphs& glyphs = webGlyphs();
  size_t runStart = 0;
  for (size_t i = 0; i < cp437.size(); ++i) {
    auto c = static_cast<unsigned char>(cp437[i]);
    if (glyphs.asIs[c]) continue;
    if (i > runStart) sink(cp437.substr(runStart, i - runStart));
    sink(glyphs.text[c]);
    runStart = i + 1;
  }
  if (runStart < cp437.size()) sink(cp437.substr(runStart));
}

}  // namespace

void appendWebText(std::string& out, std::string_view cp437) {
  escapeInto(cp437, [&out](std::string_view piece) { out.append(piece); });
}

void writeWebText(TextWriter& out, std::string_view cp437) {
  escapeInto(cp437, [&out](std::string_view piece) { out.write(piece); });
}

std::string webText(std::string_view cp437) {
  std::string out;
  appendWebText(out, cp437);
  return out;
}

std::string withoutAnsiSequences(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != kEscape) {
      kept += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '[') {
      // Parameters and intermediates (20h to 3Fh) up to the final byte (40h to 7Eh); a byte
      // that is neither ends the sequence and is kept.
      auto byteAt = [&text](size_t at) { return static_cast<unsigned char>(text[at]); };
      i += 2;
      while (i < text.size() && byteAt(i) >= 0x20 && byteAt(i) <= 0x3F) ++i;
      if (i < text.size() && (byteAt(i) < 0x40 || byteAt(i) > 0x7E)) --i;
    } else {
      ++i;  // a two-byte sequence
    }
  }
  return kept;
}

}  // namespace qx
