// Child programs: the program search, and running a program or a command tail without a shell,
// with its console output discarded so the panel stays intact.
#ifndef QUENDRIX_PLATFORM_CHILD_PROGRAM_H_
#define QUENDRIX_PLATFORM_CHILD_PROGRAM_H_

#include <string>
#include <string_view>
#include <vector>

namespace qx {

class Console;

/// The DOS limits on a program run: the path is cut to 79 characters, the tail to 126.
constexpr size_t kMaxProgramPath = 79;
constexpr size_t kMaxCommandTail = 126;

/// Looks for `dosName` ("Pkzip.exe") in the working directory, then in each directory of PATH: an
/// executable regular file whose name equals it ignoring case or equals it without ".exe" (the
/// first in byte order when a directory holds several). When none exists the host's own archiver
/// stands in ("zip" for Pkzip.exe, "arj" for ARJ.exe), found along PATH. Returns the full path, or
/// the working directory when nothing is found.
std::string findProgram(std::string_view dosName);

/// The words and redirections of a command tail, as the layer's command interpreter reads them.
struct CommandLine {
  std::vector<std::string> words;
  std::string inputFile;      ///< empty: standard input from /dev/null
  std::string outputFile;     ///< empty: standard output to /dev/null
  bool appendOutput = false;  ///< ">>": the output is added at the end of the file
  bool incomplete = false;    ///< a '<' or '>' without a file name: the command is not run
};

/// Splits a tail into words at blanks (spaces and tabs), takes '<', '>' and '>>' (with or without
/// blanks around them) as redirections, the last of each kind counting, and the device name "nul"
/// (any case) after one as /dev/null. No other character is special.
CommandLine parseCommandTail(std::string_view tail);

/// Runs `programPath` (cut to 79 characters) with `tail` (cut to 126) split into arguments at
/// blanks, in the working directory, its standard streams on /dev/null. The console is flushed
/// first. Its exit status is not looked at, and a program that cannot be started is not reported.
void runProgram(Console& console, std::string_view programPath, std::string_view tail);

/// Runs a "/C ..." tail (cut to 126) through the layer's own command interpreter: the first word
/// after "/C" is the program, the rest its arguments, with the redirections of parseCommandTail.
/// No shell is run, so nothing in the tail can start a second command. A program named without a
/// directory is looked for as findProgram does; a tail without "/C", or a redirection whose file
/// cannot be opened, runs nothing. Standard error goes to /dev/null. The console is flushed first.
void runCommandInterpreter(Console& console, std::string_view tail);

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_CHILD_PROGRAM_H_
