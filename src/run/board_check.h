// The check of a board: what a run with the same command line would read, list and write, told
// line by line on standard output, with nothing created, emptied, stamped or rewritten, and no
// run lock taken, so that it may look at a board while a run or the board itself works on it.
#ifndef QUENDRIX_RUN_BOARD_CHECK_H_
#define QUENDRIX_RUN_BOARD_CHECK_H_

#include <string>
#include <vector>

namespace qx {

/// Checks the board the switches lead to (as a run reads them); returns 0 when a run would go
/// through, else the exit status the run would end with.
int checkBoard(const std::vector<std::string>& switches);

}  // namespace qx

#endif  // QUENDRIX_RUN_BOARD_CHECK_H_
