// Escaped UTF-8 from code page 437. Each byte has one replacement, worked out once: its glyph,
// or a character reference for the five characters that carry meaning in markup. Runs of bytes
// that stand for themselves are copied whole, which keeps a description a few copies, and the
// text is put straight into the writer's buffer.
#include "web/web_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/console.h"
#include "platform/text_writer.h"

namespace qx {

namespace {

constexpr char kEscape = 0x1B;

/// A byte's replacement, padded to the longest so that it is copied in one move.
struct WebGlyph {
  char bytes[kMostWebBytesPerByte];
  uint8_t size;
};

/// Whether each of the eight bytes of `word` is printable ASCII (20h to 7Eh) other than the five
/// characters of markup: the bytes that stand for themselves, told eight at a time.
[[gnu::always_inline]] inline bool allStandForThemselves(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = kOnes * 0x80;
  constexpr uint64_t kLow7 = kOnes * 0x7F;
  uint64_t low = word & kLow7;
  // Per byte, with no carry into the next: at least 20h, not 7Fh, below 80h.
  uint64_t printable = (low + kOnes * 0x60) & ~(low + kOnes) & ~word & kHigh;
  auto zeroBytes = [](uint64_t value) { return ~(((value & kLow7) + kLow7) | value) & kHigh; };
  uint64_t markup = zeroBytes(word ^ (kOnes * '<')) | zeroBytes(word ^ (kOnes * '>')) |
                    zeroBytes(word ^ (kOnes * '&')) | zeroBytes(word ^ (kOnes * '"')) |
                    zeroBytes(word ^ (kOnes * '\''));
  return (printable & ~markup) == kHigh;
}

struct WebGlyphs {
  std::array<WebGlyph, 256> glyph;
  /// Whether allStandForThemselves agrees with the glyphs byte for byte, as it is built to: the
  /// text is then taken eight bytes at a time.
  bool byWords = false;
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
    }
    table.byWords = std::endian::native == std::endian::little;
    for (size_t byte = 0; byte < 256; ++byte) {
      const WebGlyph& glyph = table.glyph[byte];
      bool itself = glyph.size == 1 && static_cast<unsigned char>(glyph.bytes[0]) == byte;
      if (itself != allStandForThemselves(0x0101010101010101ull * byte)) table.byWords = false;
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
  // Every byte's replacement is copied with the room of the longest and the text moves on by its
  // own length: no branch on what the byte is.
  auto putEach = [&](const char* stop) {
    for (; at < stop; ++at) {
      const WebGlyph& glyph = glyphs.glyph[static_cast<unsigned char>(*at)];
      std::memcpy(out, glyph.bytes, kMostWebBytesPerByte);
      out += glyph.size;
    }
  };
  // A description is mostly bytes that stand for themselves: eight of them are one copy.
  if (glyphs.byWords) {
    while (end - at >= 8) {
      uint64_t word;
      std::memcpy(&word, at, sizeof word);
      if (allStandForThemselves(word)) {
        std::memcpy(out, &word, sizeof word);
        out += sizeof word;
        at += sizeof word;
      } else {
        putEach(at + sizeof word);
      }
    }
  }
  putEach(end);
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
