// SHA-1 against the standard's own examples, and the ids made from it.
#include "web/name_uuid.h"

#include <gtest/gtest.h>

#include <string>

namespace qx {
namespace {

std::string hex(const std::array<uint8_t, 20>& digest) {
  std::string text;
  for (uint8_t byte : digest) {
    text += "0123456789abcdef"[byte >> 4];
    text += "0123456789abcdef"[byte & 0x0F];
  }
  return text;
}

TEST(Sha1, StandardExamples) {
  EXPECT_EQ("da39a3ee5e6b4b0d3255bfef95601890afd80709", hex(sha1("")));
  EXPECT_EQ("a9993e364706816aba3e25717850c26c9cd0d89d", hex(sha1("abc")));
  // 56 bytes: the length no longer fits the first block.
  EXPECT_EQ("84983e441c3bd26ebaae4aa1f95129e5e54670f1",
            hex(sha1("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")));
  EXPECT_EQ("34aa973cd4c4daa4f61eeb2bdbad27316534016f", hex(sha1(std::string(1000000, 'a'))));
}

TEST(NameUuid, Version5OfTheNameAlone) {
  std::string id = nameUuidUrn("board 1");
  ASSERT_EQ(std::string("urn:uuid:").size() + 36, id.size());
  EXPECT_EQ('5', id[9 + 14]);
  EXPECT_NE(std::string::npos, std::string("89ab").find(id[9 + 19]));
  EXPECT_EQ(id, nameUuidUrn("board 1"));
  EXPECT_NE(id, nameUuidUrn("board 2"));
}

}  // namespace
}  // namespace qx
