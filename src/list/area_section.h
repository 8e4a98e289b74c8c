// The body of one area's section: its entries walked with the skip rules, sizes confirmed and
// written back when configured, each entry's lines, the request-list lines of the complete form,
// the task bar and the centred count line.
#ifndef QUENDRIX_LIST_AREA_SECTION_H_
#define QUENDRIX_LIST_AREA_SECTION_H_

#include <string_view>

namespace qx {

struct RunState;

/// Lists the area whose .DIR file is `dirPath`; its files are in run.currentAreaDir.
void listArea(RunState& run, std::string_view dirPath);

}  // namespace qx

#endif  // QUENDRIX_LIST_AREA_SECTION_H_
