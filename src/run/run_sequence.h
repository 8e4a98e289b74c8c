// The run from start to end: options, header, system record, panel, banner, the area pass,
// trailer, list area lookup, archiver, list entry refresh, copy, end. It owns all run state.
#ifndef QUENDRIX_RUN_RUN_SEQUENCE_H_
#define QUENDRIX_RUN_RUN_SEQUENCE_H_

#include <string>
#include <vector>

namespace qx {

class Console;

/// One run with the command-line arguments (program name excluded); returns the exit code: 0 for
/// a completed run, kConfigurationErrorExit for a reported configuration or system-record error,
/// else the DOS error number of the failed file operation, reported on the console.
int runQuendrix(Console& console, const std::vector<std::string>& arguments);

}  // namespace qx

#endif  // QUENDRIX_RUN_RUN_SEQUENCE_H_
