// Name-based UUIDs (version 5, SHA-1), which give a feed entry the same id every night for the
// same file without any state kept between runs.
#ifndef QUENDRIX_WEB_NAME_UUID_H_
#define QUENDRIX_WEB_NAME_UUID_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

/// The SHA-1 digest of `bytes`.
std::array<uint8_t, 20> sha1(std::string_view bytes);

/// "urn:uuid:" and the version 5 UUID of `name` in this program's own namespace.
std::string nameUuidUrn(std::string_view name);

}  // namespace qx

#endif  // QUENDRIX_WEB_NAME_UUID_H_
