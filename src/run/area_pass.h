// The area pass: a count of the areas to list, then every record of the area table in order,
// each selected area's heading and request-list line, its .DIR file opened, imported into and
// listed, and the total bar moved.
#ifndef QUENDRIX_RUN_AREA_PASS_H_
#define QUENDRIX_RUN_AREA_PASS_H_

#include <cstdint>
#include <string_view>

namespace qx {

struct RunOptions;
struct RunState;

/// Counts the records of the table at `tablePath` that areaListed admits with `options`.
uint64_t countListedAreas(const RunOptions& options, std::string_view tablePath);

/// The whole pass over the table at areaTablePath(run.system).
void runAreaPass(RunState& run);

}  // namespace qx

#endif  // QUENDRIX_RUN_AREA_PASS_H_
