// Everything in the list files that belongs to no area: the operator's header, the banner before
// the first area, the separators and totals after the last, and the operator's footer.
#ifndef QUENDRIX_LIST_LIST_BANNER_H_
#define QUENDRIX_LIST_LIST_BANNER_H_

#include <cstdint>
#include <string_view>

#include "list/list_options.h"

namespace qx {

class TextReader;
struct DateTime;

/// The title of the lists' banner line and of the panel's row 2.
constexpr std::string_view kProgramTitle = "QUENDRIX Ver. 2.50";
/// The notice beside the title (at most 34 characters).
extern const std::string_view kCopyrightNotice;

/// Copies the rest of `source` (the header or the footer) into every list of `lists`.
void copyIntoLists(TextReader& source, const ListFiles& lists);

/// The banner lines of both lists: the board, the date and time of day the run started, and the
/// new-file mark's meaning (complete list only).
void writeBanner(const ListFiles& lists, std::string_view boardName, const DateTime& start,
                 uint8_t newDays);

/// Separators and the totals line into the complete list.
void writeTrailer(TextWriter& completeList, std::string_view filesText, int64_t totalBytes);

}  // namespace qx

#endif  // QUENDRIX_LIST_LIST_BANNER_H_
