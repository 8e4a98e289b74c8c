// Child programs: the program search, and running a program or a command tail without a shell,
// with its console output discarded so the panel stays intact.
#ifndef QUENDRIX_PLATFORM_CHILD_PROGRAM_H_
#define QUENDRIX_PLATFORM_CHILD_PROGRAM_H_

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

class Console;

/// The DOS limit on a command tail, counted in its DOS form.
constexpr size_t kMaxCommandTail = 126;

/// How long a child may run when no limit is given: as long as it takes.
constexpr std::chrono::milliseconds kNoTimeLimit = std::chrono::milliseconds::max();

/// A program (or a redirection's file) that kept a child from starting, and why.
struct RefusedStart {
  std::string name;
  std::string reason;
  /// Found in the working directory but not trusted to run (see findProgram): worth telling the
  /// operator even when another candidate then runs.
  bool distrusted = false;
};

/// A program file of the working directory held open from the moment it was judged.
struct HeldProgram;

/// The programs that may stand for a DOS program name, in the order they are tried.
struct ProgramChoice {
  std::string dosName;                  ///< as the system names it ("Pkzip.exe")
  std::vector<std::string> candidates;  ///< full host paths; empty when none exists
  std::vector<RefusedStart> distrusted = {};  ///< found, but passed over before any is tried
  /// For each candidate, the file that was judged, held open (null for one started by its
  /// name): that very file is started, whatever its name leads to by then.
  std::vector<std::shared_ptr<const HeldProgram>> held = {};
};

/// Looks for `dosName` ("Pkzip.exe") in the working directory, then in each directory of PATH (the
/// host's default search path when PATH is unset): every executable regular file whose name
/// equals it ignoring case or equals it without ".exe", in byte order within a directory. The
/// host's own archiver ("zip" for Pkzip.exe, "arj" for ARJ.exe), found along PATH, comes last, so
/// that a DOS program that cannot run on the host is passed over for it.
/// The working directory may be one that callers upload into, and the run is often root's: a
/// program found there is a candidate only when it belongs to the run's user or root, neither
/// group nor others may write it, and its directory (the one its name is in, and the one it
/// really lies in) belongs to the run's user or root and is writable by no one else unless it
/// is sticky; a symbolic link there must belong to the run's user or root too, since its owner
/// may point it elsewhere even in a sticky directory. Any other is in `distrusted`, with the
/// reason, and is no candidate either where PATH names the working directory again. A candidate
/// of the working directory is held open as judged and started from its descriptor (through
/// /proc/self/fd), so no rename between the search and the start can put another file in its
/// place.
ProgramChoice findProgram(std::string_view dosName);

/// Where findProgram looks for `dosName`, in words for the operator: the working directory, the
/// search path as it was read, and the host's own archiver that stands in for it.
std::string programSearchText(std::string_view dosName);

/// How a child run went: whether a program started (and which), each candidate passed over on
/// the way, and whether it was stopped for running past its time limit.
struct ChildStart {
  bool started = false;
  std::string program;  ///< the host path of the candidate that started
  bool timedOut = false;
  std::vector<RefusedStart> refused;
};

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
  /// The program, counted as its DOS name; the interpreter tries its candidates in order. The
  /// choice must outlive the tail.
  CommandTail& addProgram(const ProgramChoice& program);

  struct Piece {
    std::string text;  ///< the DOS form
    bool isFile = false;
    const ProgramChoice* program = nullptr;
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
  /// The program piece that the first word holds, whose candidates are tried in turn.
  const ProgramChoice* program = nullptr;
};

/// Splits a tail, cut to 126 characters of its DOS form, into words at blanks (spaces and tabs),
/// takes '<', '>' and '>>' (with or without blanks around them) as redirections, the last of each
/// kind counting, and the device name "nul" (any case) after one as /dev/null. No other character
/// is special. A file of the tail is one piece of its word, as its host path; a file that the cut
/// reaches stays as far as DOS would have kept it.
CommandLine parseCommandTail(const CommandTail& tail);

/// Runs the first candidate of `program` that starts, with the words of `tail` as its arguments,
/// in the working directory, its standard streams on /dev/null. The console is flushed first. Its
/// exit status is not looked at; whether any candidate started is returned. The child runs in a
/// session of its own, without a controlling terminal. A child still running after `timeLimit`
/// is stopped: its process group is sent SIGTERM, and SIGKILL once the child has ended or 5
/// seconds have passed, so that no helper left in its group lives on; it is waited for, and the
/// result says it timed out. A stop signal while it runs stops it the same way and ends the run
/// (StopSignalled); a run that is stopping starts no child.
ChildStart runProgram(Console& console, const ProgramChoice& program, const CommandTail& tail,
                      std::chrono::milliseconds timeLimit = kNoTimeLimit);

/// Runs a "/C ..." tail through the layer's own command interpreter: the first word
/// after "/C" is the program, the rest its arguments, with the redirections of parseCommandTail.
/// No shell is run, so nothing in the tail can start a second command. The program is tried as
/// runProgram tries it: a program piece's candidates, a program named without a directory as
/// findProgram finds it. A tail without "/C", or a redirection whose file cannot be opened, runs
/// nothing. Standard error goes to /dev/null. The console is flushed first. The child runs, is
/// limited in time and is stopped as runProgram's.
ChildStart runCommandInterpreter(Console& console, const CommandTail& tail,
                                 std::chrono::milliseconds timeLimit = kNoTimeLimit);

}  // namespace qx

#endif  // QUENDRIX_PLATFORM_CHILD_PROGRAM_H_
