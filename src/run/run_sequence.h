// The run from start to end: options, header, system record, panel, banner, the area pass,
// trailer, list area lookup, archiver, list entry refresh, copy, end. It owns all run state.
#ifndef QUENDRIX_RUN_RUN_SEQUENCE_H_
#define QUENDRIX_RUN_RUN_SEQUENCE_H_

#include <string>
#include <vector>

namespace qx {

class Console;

/// A run that completed while one or more areas' Files.BBS imports were skipped, each named by
/// an alarm: a nightly schedule sees it without reading the log.
constexpr int kExitImportsSkipped = 65;

/// One run with the command-line arguments (program name excluded); returns the exit code: 0 for
/// a completed run, kExitImportsSkipped for a completed run that skipped an import,
/// kConfigurationErrorExit for a reported configuration or system-record error, else the DOS
/// error number of the failed file operation, reported on the console.
int runQuendrix(Console& console, const std::vector<std::string>& arguments);

}  // namespace qx

#endif  // QUENDRIX_RUN_RUN_SEQUENCE_H_
