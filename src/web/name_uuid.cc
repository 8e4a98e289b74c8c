// SHA-1 as FIPS 180-4 gives it, for name-based UUIDs only: nothing here needs it to resist an
// attacker, only to give every name its own id.
#include "web/name_uuid.h"

#include <cstddef>

namespace qx {

namespace {

/// The namespace of the ids this program gives, a random UUID of its own.
constexpr std::array<uint8_t, 16> kNamespace = {0x3c, 0x1e, 0x8f, 0x52, 0x94, 0x07, 0x4b, 0x6d,
                                                0xa1, 0x38, 0x5e, 0xc2, 0x7d, 0x90, 0x16, 0xb4};

uint32_t rotateLeft(uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }

void compressBlock(std::array<uint32_t, 5>& state, const uint8_t* block) {
  uint32_t w[80];
  for (int i = 0; i < 16; ++i)
    w[i] = uint32_t{block[4 * i]} << 24 | uint32_t{block[4 * i + 1]} << 16 |
           uint32_t{block[4 * i + 2]} << 8 | uint32_t{block[4 * i + 3]};
  for (int i = 16; i < 80; ++i) w[i] = rotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
  for (int i = 0; i < 80; ++i) {
    uint32_t f = 0;
    uint32_t k = 0;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDC;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6;
    }
    uint32_t next = rotateLeft(a, 5) + f + e + k + w[i];
    e = d;
    d = c;
    c = rotateLeft(b, 30);
    b = a;
    a = next;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
}

}  // namespace

std::array<uint8_t, 20> sha1(std::string_view bytes) {
  std::array<uint32_t, 5> state = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  size_t whole = bytes.size() / 64 * 64;
  for (size_t at = 0; at < whole; at += 64)
    compressBlock(state, reinterpret_cast<const uint8_t*>(bytes.data()) + at);
  // The last bytes, the 80h that ends them, zeros, and the length in bits in the last 8 bytes.
  uint8_t tail[128] = {};
  size_t rest = bytes.size() % 64;  // the bytes after the whole blocks
  for (size_t i = 0; i < rest; ++i) tail[i] = static_cast<uint8_t>(bytes[whole + i]);
  tail[rest] = 0x80;
  size_t tailSize = rest + 1 + 8 <= 64 ? 64 : 128;
  uint64_t bits = static_cast<uint64_t>(bytes.size()) * 8;
  for (int i = 0; i < 8; ++i) tail[tailSize - 1 - static_cast<size_t>(i)] = static_cast<uint8_t>(bits >> (8 * i));
  for (size_t at = 0; at < tailSize; at += 64) compressBlock(state, tail + at);

  std::array<uint8_t, 20> digest{};
  for (size_t i = 0; i < 20; ++i)
    digest[i] = static_cast<uint8_t>(state[i / 4] >> (24 - 8 * (i % 4)));
  return digest;
}

std::string nameUuidUrn(std::string_view name) {
  std::string input(reinterpret_cast<const char*>(kNamespace.data()), kNamespace.size());
  input.append(name);
  std::array<uint8_t, 20> digest = sha1(input);
  digest[6] = static_cast<uint8_t>((digest[6] & 0x0F) | 0x50);  // version 5
  digest[8] = static_cast<uint8_t>((digest[8] & 0x3F) | 0x80);  // the RFC 4122 variant
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string urn = "urn:uuid:";
  for (size_t i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) urn += '-';
    urn += kHex[digest[i] >> 4];
    urn += kHex[digest[i] & 0x0F];
  }
  return urn;
}

}  // namespace qx
