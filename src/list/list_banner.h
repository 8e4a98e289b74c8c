// Everything in the list files that belongs to no area: the operator's header, the banner before
// the first area, the separators and totals after the last, and the operator's footer.
#ifndef QUENDRIX_LIST_LIST_BANNER_H_
#define QUENDRIX_LIST_LIST_BANNER_H_

#include <cstdint>
#include <string_view>


namespace qx {

class TextReader;
class TextWriter;
struct DateTime;

/// The title of the lists' banner line and of the panel's row 2.
constexpr std::string_view kProgramTitle = "QUENDRIX Ver. 2.50";
/// The notice beside the title (at most 34 characters).
extern const std::string_view kCopyrightNotice;

/// Copies the rest of `source` (the header or the footer) into the complete list and the new-files
/// list, when the run makes one.
void copyIntoLists(TextReader& source, TextWriter& completeList, TextWriter* newList);

/// The banner lines of both lists: the board, the date and time of day the run started, and the
/// new-file mark's meaning (complete list only).
void writeBanner(TextWriter& completeList, TextWriter* newList, std::string_view boardName,
                 const DateTime& start, uint8_t newDays);

/// Separators and the totals line into the complete list.
void writeTrailer(TextWriter& completeList, std::string_view filesText, int64_t totalBytes);

}  // namespace qx

#endif  // QUENDRIX_LIST_LIST_BANNER_H_
