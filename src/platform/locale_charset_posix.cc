// The locale's character set, from a locale object of its own that is freed at once: setting the
// process's locale would change how the C library treats every byte above 7Fh.
#include "platform/locale_charset.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string_view>

#include "platform/dos_case.h"

namespace qx {

namespace {

bool namesUtf8(std::string_view charset) {
  for (size_t i = 0; i + 4 <= charset.size(); ++i) {
    std::string_view rest = charset.substr(i);
    if (equalIgnoringCase(rest.substr(0, 5), "utf-8") || equalIgnoringCase(rest.substr(0, 4), "utf8"))
      return true;
  }
  return false;
}

/// The locale's name as the C library picks it for LC_CTYPE.
std::string_view localeName() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (const char* value = std::getenv(variable); value && *value) return value;
  return "C";
}

}  // namespace

bool localeTakesUtf8() {
  if (locale_t locale = newlocale(LC_CTYPE_MASK, "", locale_t{}); locale != locale_t{}) {
    bool utf8 = namesUtf8(nl_langinfo_l(CODESET, locale));
    freelocale(locale);
    return utf8;
  }
  // A locale this host has not installed: its name still says what the terminal was set up for
  // ("de_DE.UTF-8"); one without a character set in its name is not UTF-8.
  return namesUtf8(localeName());
}

}  // namespace qx
