// Everything in the list files that belongs to no area: the operator's header, the banner before
// the first area, the separators and totals after the last, and the operator's footer.
#ifndef QUENDRIX_LIST_LIST_BANNER_H_
#define QUENDRIX_LIST_LIST_BANNER_H_

namespace qx {

struct RunState;

/// Copies the header file (when open) into the complete list and the new-files list.
void copyHeader(RunState& run);
/// The banner lines of both lists.
void writeBanner(RunState& run);
/// Separators and the totals line into the complete list; the footer (when open) into both lists.
void writeTrailer(RunState& run);

}  // namespace qx

#endif  // QUENDRIX_LIST_LIST_BANNER_H_
