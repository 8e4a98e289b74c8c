// Child programs: the program search, and running a program or a command tail without a shell,
// with its console output discarded so the panel stays intact.
#ifndef QUENDRIX_PLATFORM_CHILD_PROGRAM_H_
#define QUENDRIX_PLATFORM_CHILD_PROGRAM_H_

#include <string>
#include <string_view>
#include <vector>

namespace qx {

class Console;

/// The DOS limit on a command tail, counted in its DOS form.
constexpr size_t kMaxCommandTail = 126;

/// Looks for `dosName` ("Pkzip.exe") in the working directory, then in each directory of PATH: an
/// executable regular file whose name equals it ignoring case or equals it without ".exe" (the
/// first in byte order when a directory holds several). When none exists the host's own archiver
/// stands in ("zip" for Pkzip.exe, "arj" for ARJ.exe), found along PATH. Returns the full path, or
/// the working directory when nothing is found.
std::string findProgram(std::string_view dosName);

/// A command tail as the system builds it: its own text, split into words at blanks, and the
/// names of the files it hands to the child. A child looks names up with the host's case rules,
/// so each file goes over as the name it really has on disk, in one piece whatever it holds.
/// DOS's limit of 126 characters counts the tail as DOS would hold it, with each name as the
/// system wrote it; a host path is never cut.
class CommandTail {
 public:
  CommandTail() = default;
  /// A tail of text only.
  CommandTail(std::string_view text) { add(text); }
  CommandTail(const std::string& text) { add(text); }
  CommandTail(const char* text) { add(text); }

  /// Text of the tail: blanks separate words, '<' and '>' redirect.
  CommandTail& add(std::string_view text);
  /// A file named to the child, resolved to its name on disk when the child starts.
  CommandTail& addFile(std::string_view dosName);
  /// The tail as DOS would hold it.
  std::string dosForm() const;

  struct Piece {
    std::string text;
    bool isFile = false;
  };
  const std::vector<Piece>& pieces() const { return pieces_; }

 private:
  std::vector<Piece> pieces_;
};

/// The words and redirections of a command tail, as the layer's command interpreter reads them.
struct CommandLine {
  std::vector<std::string> words;
  std::string inputFile;      ///< empty: standard input from /dev/null
  std::string outputFile;     ///< empty: standard output to /dev/null
  bool appendOutput = false;  ///< ">>": the output is added at the end of the file
  bool incomplete = false;    ///< a '<' or '>' without a file name: the command is not run
};

/// Splits a tail, cut to 126 characters of its DOS form, into words at blanks (spaces and tabs),
/// takes '<', '>' and '>>' (with or without blanks around them) as redirections, the last of each
/// kind counting, and the device name "nul" (any case) after one as /dev/null. No other character
/// is special. A file of the tail is one piece of its word, as its host path; a file that the cut
/// reaches stays as far as DOS would have kept it.
CommandLine parseCommandTail(const CommandTail& tail);

/// Runs the host program `programPath` with the words of `tail` as its arguments, in the working
/// directory, its standard streams on /dev/null. The console is flushed first. Its exit status is
/// not looked at, and a program that cannot be started is not reported.
void runProgram(Console& console, std::string_view programPath, const CommandTail& tail);

/// Runs a "/C ..." tail through the layer's own command interpreter: the first word
/// after "/C" is the program, the rest its arguments, with the redirections of parseCommandTail.
/// No shell is run, so nothing in the tail can start a second command. A program named without a
/// directory is looked for as findProgram does; a tail without "/C", or a redirection whose file
/// cannot be opened, runs nothing. Standard error goes to /dev/null. The console is flushed first.
void runCommandInterpreter(Console& console, const CommandTail& tail);

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_CHILD_PROGRAM_H_
