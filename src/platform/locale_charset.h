// Whether the operator's terminal takes UTF-8, as the locale of the run's environment says: the
// terminal itself cannot be asked, and a terminal set up for another character set takes the
// bytes of UTF-8 for other characters, or even for control codes.
#ifndef QUENDRIX_PLATFORM_LOCALE_CHARSET_H_
#define QUENDRIX_PLATFORM_LOCALE_CHARSET_H_

namespace qx {

/// Whether the character set of the environment's locale (LC_ALL, LC_CTYPE, LANG, the first that
/// is set) is UTF-8. The process's own locale stays "C": the board's bytes are never classified
/// or converted by a locale of the operator's.
bool localeTakesUtf8();

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_LOCALE_CHARSET_H_
