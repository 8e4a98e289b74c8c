// Each naming line is built from a probe of the path taken after the failure, so it tells what
// the host holds there now, which is what the operator will find on looking.
#include "run/naming_lines.h"

#include "host/dir_entry.h"
#include "platform/child_program.h"
#include "platform/path_probe.h"
#include "run/run_options.h"

namespace qx {

namespace {

// Turns a path and a failure into one line of text: the path as configured, the host path behind
// it, and the reason. The functions only return that text, while the progress classes pass an
// alarm to the panel first and then send the naming line after it.
constexpr std::string_view kSystemRecordName = "status.dat";

std::string withProblem(const PathProbe& probe) {
  std::string problem = probeProblemText(probe);
  return probedPathText(probe) + (problem.empty() ? "" : ": " + problem);
}

}  // namespace

std::string configurationNaming(const RunOptions& options, int lineNumber, std::string_view value,
                                bool failed) {
  // Compared by name with a fresh RunOptions, so /C followed by the default name also reads as the
  // default.
  const bool isDefault = options.configFileName == RunOptions().configFileName;
  PathProbe probe = probePath(options.configFileName);
  std::string line = "Configuration file " + options.configFileName +
                     (isDefault ? " (the default)" : " (named by /C)");
  line += " is " + (probe.hostPath.empty() ? std::string("nowhere") : probe.hostPath);
  if (!failed) return line + ": read";
  if (lineNumber == 0) {
    // The file may have failed to open although the probe finds nothing wrong, hence the general
    // wording.
    std::string problem = probeProblemText(probe);
    return line + ": " + (problem.empty() ? "cannot be read" : problem);
  }
  return line + ", line " + std::to_string(lineNumber) + " reads \"" + std::string(value) + "\"";
}

std::string systemRecordNaming(std::string_view systemPath) {
  // The path must already end in its separator, as readOptions leaves it.
  PathProbe probe = probePath(std::string(systemPath) + std::string(kSystemRecordName));
  std::string line = "System record (line 1: " + std::string(systemPath) + ") " +
                     probedPathText(probe);
  if (probe.kind == PathProbe::Kind::kRegular)
    return line + (probe.writable ? "" : ": read-only, and it is opened for reading and writing");
  return line + ": " + probeProblemText(probe);
}

std::string dirFileNaming(const AreaDirFile& dirFile, std::string_view problem) {
  PathProbe probe = probePath(dirFile.dirPath, dirFile.rule);
  std::string line = "Area " + std::to_string(dirFile.position) + " \"" + dirFile.title +
                     "\": .DIR file " + probedPathText(probe);
  // The caller's problem comes before the probe's. When both are empty, the write permission
  // decides between the last two wordings.
  std::string why = problem.empty() ? probeProblemText(probe) : std::string(problem);
  if (why.empty())
    why = probe.writable ? "cannot be opened"
                         : "read-only, and it is opened for reading and writing";
  return line + ": " + why;
}

void NamedAreaProgress::showCorruptDirFile() {
  // The alarm must go first, since the naming line explains the message above it.
  shown_.showCorruptDirFile();
  shown_.showNaming(dirFileNaming(dirFile_, "ends inside a record (not a whole number of " +
                                                std::to_string(kDirEntrySize) + "-byte records)"));
}

void NamedPackProgress::showCommentMissing() {
  shown_.showCommentMissing();
  shown_.showNaming("Comment file (line 20) " + withProblem(probePath(options_.commentFile)));
}

void NamedPackProgress::showArchiverNotStarted(const std::vector<std::string>& reasons) {
  shown_.showArchiverNotStarted(reasons);
  // The same choice as in the board check, so both search for the same program.
  const char* program = options_.compression == "ARJ" ? "ARJ.exe" : "Pkzip.exe";
  shown_.showNaming("Archiver for " + options_.compression + " (line 15): " +
                   programSearchText(program));
}

}  // namespace qx
