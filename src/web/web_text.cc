// Escaped UTF-8 from code page 437. Each byte has one replacement, worked out once: its glyph,
// or a character reference for the five characters that carry meaning in markup. Runs of bytes
// that stand for themselves are copied whole, which keeps a description a few copies, and the
// text is put straight into the writer's buffer.
#include "web/web_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/console.h"
#include "platform/files.h"

namespace qx {

namespace {

constexpr char kEscape = 0x1B;

/// A byte's replacement, padded to the longest so that it is copied in one move.
struct WebGlyph {
  char bytes[kMostWebBytesPerByte];
  uint8_t size;
};

struct WebGlyphs {
  std::array<WebGlyph, 256> glyph;
  std::array<bool, 256> asIs;  ///< the byte is its own UTF-8 and needs no reference
};

const WebGlyphs& webGlyphs() {
  static const WebGlyphs glyphs = [] {
    WebGlyphs table{};
    for (size_t byte = 0; byte < 256; ++byte) {
      auto c = static_cast<unsigned char>(byte);
      std::string_view text = cp437Glyph(c);
      switch (c) {
        case '<': text = "&lt;"; break;
        case '>': text = "&gt;"; break;
        case '&': text = "&amp;"; break;
        case '"': text = "&quot;"; break;
        case '\'': text = "&#39;"; break;
        default: break;
      }
      WebGlyph& glyph = table.glyph[byte];
      glyph.size = static_cast<uint8_t>(std::min(text.size(), kMostWebBytesPerByte));
      std::memcpy(glyph.bytes, text.data(), glyph.size);
      table.asIs[byte] = text.size() == 1 && static_cast<unsigned char>(text[0]) == c;
    }
    return table;
  }();
  return glyphs;
}

/// The most bytes written through the buffer in one piece.
constexpr size_t kPieceBytes = 4096;

}  // namespace

char* putWebText(std::string_view cp437, char* out) {
  const WebGlyphs& glyphs = webGlyphs();
  const char* at = cp437.data();
  const char* end = at + cp437.size();
  while (at < end) {
    const char* run = at;
    while (at < end && glyphs.asIs[static_cast<unsigned char>(*at)]) ++at;
    std::memcpy(out, run, static_cast<size_t>(at - run));
    out += at - run;
    if (at == end) break;
    const WebGlyph& glyph = glyphs.glyph[static_cast<unsigned char>(*at++)];
    std::memcpy(out, glyph.bytes, kMostWebBytesPerByte);
    out += glyph.size;
  }
  return out;
}

void appendWebText(std::string& out, std::string_view cp437) {
  size_t start = out.size();
  out.resize(start + kMostWebBytesPerByte * cp437.size());
  out.resize(static_cast<size_t>(putWebText(cp437, out.data() + start) - out.data()));
}

void writeWebText(TextWriter& out, std::string_view cp437) {
  while (!cp437.empty()) {
    std::string_view piece = cp437.substr(0, kPieceBytes);
    cp437.remove_prefix(piece.size());
    out.endFill(putWebText(piece, out.beginFill(kMostWebBytesPerByte * piece.size())));
  }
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
