// The usage text is written for an operator at a shell prompt: the command line, the drive map,
// where files are read and written, the exit codes, and where the whole story is.
#include "run/usage.h"

#include <string_view>

#include "list/list_banner.h"

namespace qx {

namespace {

// Kept apart from kUsageRest because the refusal of an unknown option prints this line alone after
// its error. The full usage joins the two without a separator, so the line end here is needed, and
// the seven blanks that open kUsageRest match the width of "Usage: ".
constexpr std::string_view kUsageLine =
    "Usage: quendrix [/Cconfig-file] [/Hheader-file] [/Ffooter-file]\n";

// The codes and names here are plain text that nothing ties to the code: a change to
// kUnknownOptionExit, for one, must be repeated by hand at the line for 64.
constexpr std::string_view kUsageRest =
    "       quendrix --check [switches]   what a run would do; changes nothing\n"
    "       quendrix --help | /? | -?     this text\n"
    "       quendrix --version            the version\n"
    "\n"
    "Makes the file lists of the board from status.dat, fboards.dat and the .DIR\n"
    "files, in the working directory. Of a switch only the second character counts\n"
    "(/C and -C alike); the defaults are quendrix.cfg, header.txt and Footer.txt.\n"
    "\n"
    "Drives: the board's DOS paths are mapped onto host directories by\n"
    "  QUENDRIX_DRIVES, for example QUENDRIX_DRIVES='C=/srv/bbs/c;D=/mnt/cdrom'\n"
    "  (a path on a drive the map does not name fails with error 15).\n"
    "\n"
    "Reads:  in the working directory quendrix.cfg, header.txt, Footer.txt,\n"
    "        alias.txt and the archive comment file; on the board status.dat,\n"
    "        fboards.dat, the .DIR files and Files.BBS.\n"
    "Writes: in the working directory the lists (LISTNAME.lst, NEWLISTNAME.lst),\n"
    "        okfile.lst and the archives before they are moved; on the board .DIR\n"
    "        records (imported entries, confirmed sizes, the list archive's entry),\n"
    "        files.qdx and the archives in the list area.\n"
    "\n"
    "Exit codes:\n"
    "  0               the run completed (--check: a run would go through)\n"
    "  1               an internal error, not a file operation\n"
    "  2, 3, 4, 5, 15  a file operation failed (file not found, path not found, too\n"
    "                  many open files, access denied, invalid drive); rarer host\n"
    "                  errors give 6, 8, 12, 17, 80 or 103\n"
    "  31              a read or write failed on the device (general failure)\n"
    "  64              an unknown long option (--NAME); nothing was touched\n"
    "  65              completed, but an area's Files.BBS import was skipped\n"
    "  75              another run works on the same board or directory\n"
    "  78              a configuration or status.dat error (see its message)\n"
    "  100             a record could not be read whole\n"
    "  101             a write could not be completed (the disk is full)\n"
    "  124             an archiver ran past its time limit and was stopped\n"
    "                  (QUENDRIX_ARCHIVER_LIMIT sets the limit in seconds)\n"
    "  129, 130, 143   stopped by SIGHUP, SIGINT or SIGTERM\n"
    "  131, 138, 140,  stopped by SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM or SIGXCPU\n"
    "  142, 152\n"
    "\n"
    "See man quendrix for the configuration lines and what every message means.\n";

}  // namespace

// The loop sorts the parameters, then a lone word is looked at again. `arguments` must come
// without the program's name, which would be taken for a switch and spoil the count of one below.
// An empty list gives kRun without switches.
CommandRequest readCommandRequest(const std::vector<std::string>& arguments) {
  CommandRequest request;
  for (const std::string& parameter : arguments) {
    // The whole word must match, so "--check=1" falls through to the refusal. A second "--check"
    // changes nothing.
    if (parameter == "--check") {
      request.kind = CommandRequest::Kind::kCheck;
      continue;
    }
    // Refused wherever it stands: read as a switch, "--dry-run" would select no file and the
    // run would go ahead and rewrite the board.
    if (parameter.starts_with("--") && parameter != "--help" && parameter != "--version") {
      // Replaces a kCheck set by an earlier parameter and ends the loop, so with several unknown
      // options the first is the one named. A bare "--" lands here too.
      request.kind = CommandRequest::Kind::kUnknownOption;
      request.text = "quendrix: unknown option " + parameter + "\n" + std::string(kUsageLine);
      return request;
    }
    // "--help", "--version", "/?" and "-?" pass through here as well and stay in `switches`, even
    // when the kind is changed below.
    request.switches.push_back(parameter);
  }
  // Counts `arguments`, not `request.switches`: "--check --help" leaves one switch but has two
  // arguments, so it stays a check instead of turning into the usage.
  if (arguments.size() == 1) {
    const std::string& word = arguments.front();
    if (word == "--help" || word == "/?" || word == "-?") {
      request.kind = CommandRequest::Kind::kUsage;
      request.text = std::string(kUsageLine) + std::string(kUsageRest);
    } else if (word == "--version") {
      request.kind = CommandRequest::Kind::kVersion;
      request.text = std::string(kProgramTitle) + "\n";
    }
  }
  return request;
}

}  // namespace qx
