// The counted text fields of the board's records: a length byte, then a fixed room of character
// bytes. The whole room is kept, so a record rewritten after a change of other fields gets back
// every byte it had, the ones beyond the length included.
#ifndef QUENDRIX_HOST_COUNTED_FIELD_H_
#define QUENDRIX_HOST_COUNTED_FIELD_H_

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace qx {

template <size_t Capacity>
struct CountedField {
  static constexpr size_t kCapacity = Capacity;
  uint8_t length = 0;
  std::array<char, Capacity> chars{};

  /// The text the length byte covers; a length larger than the room is taken as the room, so a
  /// damaged record never reads into its neighbour fields.
  std::string_view text() const {
    return std::string_view(chars.data(), std::min<size_t>(length, Capacity));
  }
  /// Sets the text, cut to the room; bytes beyond it keep what they held.
  void assign(std::string_view value) {
    size_t n = std::min(value.size(), Capacity);
    std::memcpy(chars.data(), value.data(), n);
    length = static_cast<uint8_t>(n);
  }
  /// text() of the field encoded at `bytes`, where it stands.
  static std::string_view textAt(const uint8_t* bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes + 1),
                            std::min<size_t>(bytes[0], Capacity));
  }
  void decode(const uint8_t* bytes) {
    length = bytes[0];
    std::memcpy(chars.data(), bytes + 1, Capacity);
  }
  void encode(uint8_t* bytes) const {
    bytes[0] = length;
    std::memcpy(bytes + 1, chars.data(), Capacity);
  }
};

inline uint16_t readWord(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}
inline void writeWord(uint8_t* bytes, uint16_t value) {
  bytes[0] = static_cast<uint8_t>(value & 0xFF);
  bytes[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace qx

#endif  // QUENDRIX_HOST_COUNTED_FIELD_H_
