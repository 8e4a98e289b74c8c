// The board's texts on the web: every byte a visible character, none able to open markup.
#include "web/web_text.h"

#include <gtest/gtest.h>

#include <string>

namespace qx {
namespace {

/// Whether `text` is well-formed UTF-8 without any C0 control or DEL.
bool isPlainUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    if (length == 1 && (c < 0x20 || c == 0x7F)) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return false;
    i += length;
  }
  return true;
}

TEST(WebText, EveryByteIsAGlyphAndNoneOpensMarkup) {
  std::string everyByte;
  for (int byte = 0; byte < 256; ++byte) everyByte += static_cast<char>(byte);
  std::string text = webText(everyByte);
  EXPECT_TRUE(isPlainUtf8(text));
  EXPECT_EQ(std::string::npos, text.find_first_of("<>\"'"));
  for (size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at + 1)) {
    std::string_view rest = std::string_view(text).substr(at);
    EXPECT_TRUE(rest.starts_with("&lt;") || rest.starts_with("&gt;") ||
                rest.starts_with("&amp;") || rest.starts_with("&quot;") ||
                rest.starts_with("&#39;"))
        << rest.substr(0, 8);
  }
  // Each byte at each place among plain ones, where the text is taken eight bytes at a time,
  // becomes what it becomes alone.
  for (int byte = 0; byte < 256; ++byte) {
    std::string alone = webText(std::string(1, static_cast<char>(byte)));
    for (size_t at = 0; at < 17; ++at) {
      std::string among(17, 'a');
      among[at] = static_cast<char>(byte);
      ASSERT_EQ(webText(among), std::string(at, 'a') + alone + std::string(16 - at, 'a'))
          << byte << " at " << at;
    }
  }
  // The glyphs the panel draws: the control range, the box characters, the last byte.
  EXPECT_EQ("☺☻♥", webText("\x01\x02\x03"));
  EXPECT_EQ("╔═╗", webText("\xC9\xCD\xBB"));
  EXPECT_EQ("\u00A0", webText("\xFF"));
  EXPECT_EQ(" ", webText(std::string(1, '\0')));
}

TEST(WebText, HostileTextsBecomeText) {
  struct Case {
    const char* raw;
    const char* escaped;
  };
  const Case cases[] = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"\"><img src=x onerror=alert(1)>", "&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"},
      {"]]>", "]]&gt;"},
      {"<!--", "&lt;!--"},
      {"&#0;", "&amp;#0;"},
      {"it's", "it&#39;s"},
      {"plain words", "plain words"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.escaped, webText(c.raw)) << c.raw;
}

TEST(WebText, AnsiSequencesLeftOut) {
  struct Case {
    const char* raw;
    const char* kept;
  };
  const Case cases[] = {
      {"\x1b[1;33mWelcome\x1b[0m", "Welcome"},
      {"\x1b[2J\x1b[HTop", "Top"},
      {"a\x1b" "cb", "ab"},          // a two-byte sequence
      {"a\x1b[12", "a"},            // cut off at the line's end
      {"a\x1b[1\x01" "b", "a\x01" "b"},  // a byte that ends no sequence is kept
      {"no escapes", "no escapes"},
      {"end\x1b", "end"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.kept, withoutAnsiSequences(c.raw)) << c.raw;
}

}  // namespace
}  // namespace qx
