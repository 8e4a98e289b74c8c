// Letter case as DOS treats names: only the ASCII letters have a case, so upper-casing and
// comparing leave the code page 437 bytes 80h-FFh as they are.
#ifndef QUENDRIX_PLATFORM_DOS_CASE_H_
#define QUENDRIX_PLATFORM_DOS_CASE_H_

#include <string>
#include <string_view>

namespace qx {

inline char asciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string asciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = asciiUpper(c);
  return upper;
}

inline bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
  }
  return true;
}

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_DOS_CASE_H_
