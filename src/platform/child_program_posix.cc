// Child programs on a POSIX host. The command interpreter is the layer's own: a tail is split into
// words and redirections here and the program is started directly, never through a shell, so a
// configured value can hold no second command. A child's console output goes to /dev/null, which
// keeps the panel intact, as muting the console did under DOS.
#include "platform/child_program.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <utility>

#include "platform/console.h"
#include "platform/dos_case.h"
#include "platform/dos_path.h"
#include "platform/host_lookup_posix.h"
#include "platform/stop_signal.h"

extern char** environ;

namespace qx {

struct HeldProgram {
  explicit HeldProgram(int descriptor) : fd(descriptor) {}
  ~HeldProgram() { ::close(fd); }
  HeldProgram(const HeldProgram&) = delete;
  HeldProgram& operator=(const HeldProgram&) = delete;
  /// The name the file is started by: its descriptor, not the entry it was found under.
  std::string startPath() const { return "/proc/self/fd/" + std::to_string(fd); }
  const int fd;
};

namespace {

constexpr const char* kNullDevice = "/dev/null";
/// How long a child that was asked to stop may take before it is made to.
constexpr int kChildStopGraceMs = 5000;
/// How often a wait without a process descriptor looks at the child.
constexpr int kChildPollMs = 20;
/// The longest single wait: a poll's timeout is an int of milliseconds.
constexpr int kChildPollMaxMs = 60 * 60 * 1000;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

/// Opens `path` as it stands now, to be judged and started through the descriptor; null when it
/// is not an executable regular file.
std::shared_ptr<const HeldProgram> holdExecutable(const std::string& path) {
  int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0) return nullptr;
  auto held = std::make_shared<const HeldProgram>(fd);
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      access(held->startPath().c_str(), X_OK) != 0)
    return nullptr;
  return held;
}

std::string fullPath(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::absolute(path, ignored).lexically_normal().string();
}

/// The directories of PATH (an empty entry is the working directory, as the host's own search
/// takes it). A run with PATH unset, as some schedulers start programs, searches the host's
/// default path, as the host's own search does.
std::vector<std::string> pathDirectories() {
  std::vector<std::string> directories;
  std::string defaultPath;
  const char* path = std::getenv("PATH");
  if (!path) {
    defaultPath.resize(confstr(_CS_PATH, nullptr, 0));
    if (!defaultPath.empty()) confstr(_CS_PATH, defaultPath.data(), defaultPath.size());
    defaultPath = defaultPath.c_str();
    path = defaultPath.c_str();
  }
  std::string_view rest = path;
  for (;;) {
    size_t end = rest.find(':');
    std::string_view entry = rest.substr(0, end);
    directories.push_back(entry.empty() ? "." : std::string(entry));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return directories;
}

/// A program found: its full host path, and the file itself when it was held open.
struct FoundProgram {
  std::string path;
  std::shared_ptr<const HeldProgram> held;
};

/// The executables in `directory` that stand for `dosName`, in byte order: their names equal the
/// DOS name ignoring case, or the DOS name without ".exe". Each is held open when `hold`.
std::vector<FoundProgram> programsIn(const std::string& directory, std::string_view dosName,
                                     bool hold) {
  std::string_view bare = dosName;
  if (bare.size() > 4 && equalIgnoringCase(bare.substr(bare.size() - 4), ".exe"))
    bare.remove_suffix(4);
  std::vector<FoundProgram> found;
  DIR* stream = opendir(directory.c_str());
  if (!stream) return found;
  while (dirent* entry = readdir(stream)) {
    std::string_view name = entry->d_name;
    if (!equalIgnoringCase(name, dosName) && !equalIgnoringCase(name, bare)) continue;
    std::string path = directory + "/" + std::string(name);
    if (!hold && isExecutableFile(path)) found.push_back({std::string(name), nullptr});
    if (!hold) continue;
    if (std::shared_ptr<const HeldProgram> held = holdExecutable(path))
      found.push_back({std::string(name), std::move(held)});
  }
  closedir(stream);
  std::sort(found.begin(), found.end(),
            [](const FoundProgram& a, const FoundProgram& b) { return a.path < b.path; });
  for (FoundProgram& program : found) program.path = fullPath(directory + "/" + program.path);
  return found;
}

/// Why `directory`, which holds a program, lets someone other than the run's user or root put
/// another program in its place; empty when it does not. In a sticky directory only a file's
/// owner (and the directory's) may rename or remove it.
std::string directoryDistrust(const std::string& directory) {
  struct stat info {};
  if (stat(directory.c_str(), &info) != 0)
    return "its directory " + directory + ": " + std::strerror(errno);
  if (!trustedOwner(info.st_uid))
    return "its directory " + directory + " belongs to user " + std::to_string(info.st_uid);
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) && !(info.st_mode & S_ISVTX))
    return "others may write its directory " + directory;
  return {};
}

/// Why `held`, the program of the working directory found at `path`, is not to be run; empty
/// when it may be. See findProgram. The file is judged through its descriptor, which is what
/// runs; the entry is looked at after it was opened, so that while the entry passes (a file or a
/// link of a trusted user, in a directory no one else may change) it is the one that was opened.
std::string distrustReason(const std::string& path, const HeldProgram& held) {
  struct stat info {};
  if (fstat(held.fd, &info) != 0) return std::strerror(errno);
  struct stat entry {};
  if (lstat(path.c_str(), &entry) != 0) return std::strerror(errno);
  // Even in a sticky directory a link's owner may point it elsewhere at any moment.
  if (S_ISLNK(entry.st_mode) && !trustedOwner(entry.st_uid))
    return "a link of user " + std::to_string(entry.st_uid) + ", who may point it elsewhere";
  if (!S_ISLNK(entry.st_mode) && (entry.st_dev != info.st_dev || entry.st_ino != info.st_ino))
    return "replaced while it was looked at";
  if (!trustedOwner(info.st_uid))
    return "belongs to user " + std::to_string(info.st_uid) + ", not to the run's user or root";
  if (info.st_mode & (S_IWGRP | S_IWOTH)) return "others may write it";
  std::filesystem::path named(path);
  std::string reason = directoryDistrust(named.parent_path().string());
  std::error_code failed;
  std::filesystem::path real = std::filesystem::canonical(named, failed);
  if (reason.empty() && !failed && real.parent_path() != named.parent_path())
    reason = directoryDistrust(real.parent_path().string());
  return reason;
}

/// The host's own archiver for a DOS archiver's name, or empty.
std::string_view hostArchiver(std::string_view dosName) {
  if (equalIgnoringCase(dosName, "pkzip.exe")) return "zip";
  if (equalIgnoringCase(dosName, "arj.exe")) return "arj";
  return {};
}

using Clock = std::chrono::steady_clock;

/// Whether the child has ended. It is not reaped here: while it is a zombie its number, and so
/// its process group's, can be given to no other process, and the group can still be signalled.
bool ended(pid_t child) {
  siginfo_t info{};
  int result;
  const id_t id = static_cast<id_t>(child);
  while ((result = waitid(P_PID, id, &info, WEXITED | WNOHANG | WNOWAIT)) < 0 && errno == EINTR) {
  }
  return result < 0 || info.si_pid != 0;
}

void reap(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

/// Waits until the child ends or `deadline` passes, waking early for a stop signal when
/// `stoppable`; whether it has ended.
bool waitForEnd(pid_t child, int pidfd, Clock::time_point deadline, bool stoppable) {
  for (;;) {
    if (ended(child)) return true;
    if (stoppable && stopSignal() != 0) return false;
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    int timeout = static_cast<int>(std::min<decltype(left)>(left, kChildPollMaxMs));
    if (pidfd < 0) timeout = std::min(timeout, kChildPollMs);
    pollfd events[2] = {{pidfd, POLLIN, 0}, {stoppable ? stopSignalDescriptor() : -1, POLLIN, 0}};
    poll(events, 2, timeout);
  }
}

/// The moment `limit` from now, or the end of time for kNoTimeLimit.
Clock::time_point deadlineAfter(std::chrono::milliseconds limit) {
  Clock::time_point now = Clock::now();
  auto room = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - now);
  if (limit >= room) return Clock::time_point::max();
  return now + limit;
}

/// Stops the child's whole process group, a helper it started included: asked first, then made
/// to once the child has ended or the grace time is over, so that a helper that ignores SIGTERM
/// goes too. No archiver of tonight's run may still be writing when tomorrow's starts.
void stopChildGroup(pid_t child, int pidfd) {
  kill(-child, SIGTERM);
  waitForEnd(child, pidfd, deadlineAfter(std::chrono::milliseconds(kChildStopGraceMs)), false);
  kill(-child, SIGKILL);
  waitForEnd(child, pidfd, Clock::time_point::max(), false);
}

/// Waits for the child to end, and reaps it. When the run is stopped meanwhile, or the child runs
/// past `timeLimit`, its group is stopped first; whether it was stopped for its time limit.
bool waitForChild(pid_t child, std::chrono::milliseconds timeLimit) {
  // A descriptor that becomes readable when the child ends; without one the wait polls.
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  bool timedOut = false;
  if (!waitForEnd(child, pidfd, deadlineAfter(timeLimit), true)) {
    timedOut = stopSignal() == 0;
    stopChildGroup(child, pidfd);
  }
  reap(child);
  if (pidfd >= 0) ::close(pidfd);
  return timedOut;
}

/// Why a program could not be started, for the operator.
std::string refusalReason(int error) {
  switch (error) {
    case ENOEXEC: return "not a program of this host";
    case EACCES: return "not allowed to run";
    default: return std::strerror(error);
  }
}

/// Starts `program` with `arguments` and waits for it to end, for `timeLimit` at most (then
/// `timedOut` is set). Its standard input and output are the descriptors given (-1: /dev/null);
/// standard error is always /dev/null. Returns 0, or the host's error when the program could not
/// be started.
int spawnAndWait(const std::string& program, const HeldProgram* held,
                 const std::vector<std::string>& arguments, int inputFd, int outputFd,
                 std::chrono::milliseconds timeLimit, bool& timedOut) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A held program starts from its descriptor. The child keeps it open (a dup2 onto itself
  // clears close-on-exec), as the interpreter of a "#!" script reads the script through it.
  std::string file = program;
  if (held) {
    file = held->startPath();
    posix_spawn_file_actions_adddup2(&actions, held->fd, held->fd);
  }
  if (inputFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, kNullDevice, O_RDONLY, 0);
  if (outputFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, kNullDevice, O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, kNullDevice, O_WRONLY, 0);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  // The run ignores SIGPIPE for its console and SIGXFSZ for its writes; the child gets the
  // host's usual signal handling.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigaddset(&signals, SIGPIPE);
  sigaddset(&signals, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  // A session of its own: without a controlling terminal, an archiver that would ask for a
  // password fails at once instead of waiting on the operator's terminal, and a Ctrl-C there
  // reaches the run alone, which then stops the child itself.
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

  pid_t child = 0;
  int error = posix_spawn(&child, file.c_str(), &actions, &attributes, argv.data(), environ);
  if (error == 0) timedOut = waitForChild(child, timeLimit);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // The child may have made files the remembered listings do not know of.
  forgetDirectoryListings();
  return error;
}

/// Runs the first candidate that starts. The exit status of the child is not looked at, as the
/// DOS run did not look at it either; a program that cannot be started at all is passed over.
ChildStart startFirstThatRuns(const ProgramChoice& program,
                              const std::vector<std::string>& arguments, int inputFd, int outputFd,
                              std::chrono::milliseconds timeLimit) {
  ChildStart start;
  start.refused = program.distrusted;
  if (program.candidates.empty()) {
    std::string reason = "not found in the working directory or along PATH";
    if (std::string_view standIn = hostArchiver(program.dosName); !standIn.empty())
      reason += ", nor " + std::string(standIn);
    start.refused.push_back({program.dosName, reason});
  }
  for (size_t i = 0; i < program.candidates.size(); ++i) {
    const std::string& candidate = program.candidates[i];
    const HeldProgram* held = i < program.held.size() ? program.held[i].get() : nullptr;
    int error =
        spawnAndWait(candidate, held, arguments, inputFd, outputFd, timeLimit, start.timedOut);
    if (error == 0) {
      start.started = true;
      start.program = candidate;
      break;
    }
    start.refused.push_back({candidate, refusalReason(error)});
  }
  return start;
}

/// Opens the file of an output redirection as the command interpreter does: the entry of the same
/// name in any case is replaced, a read-only one is not. -1 when it cannot be opened.
int openRedirectedOutput(const std::string& dosPath, bool append) {
  HostPath host = toHostPath(dosPath);
  if (host.error != 0) return -1;
  struct stat info {};
  if (stat(host.path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && !(info.st_mode & S_IWUSR))
    return -1;
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
  int fd = ::open(host.path.c_str(), flags, 0666);
  if (fd >= 0) forgetDirectoryListings();
  return fd;
}

int openRedirectedInput(const std::string& dosPath) {
  HostPath host = toHostPath(dosPath);
  if (host.error != 0) return -1;
  return ::open(host.path.c_str(), O_RDONLY | O_CLOEXEC);
}

}  // namespace

std::string programSearchText(std::string_view dosName) {
  const char* path = std::getenv("PATH");
  std::string searched = path ? "PATH=" + std::string(path) : "the default path, PATH unset";
  std::string workingDir = fullPath(".");
  if (workingDir.size() > 1 && workingDir.back() == '/') workingDir.pop_back();
  std::string text = std::string(dosName) + " looked for in the working directory " + workingDir +
                     " and along " + searched;
  std::string_view standIn = hostArchiver(dosName);
  if (!standIn.empty()) text += ", then " + std::string(standIn) + " along the same path";
  return text;
}

ProgramChoice findProgram(std::string_view dosName) {
  ProgramChoice choice{std::string(dosName), {}};
  // A program met again along PATH (a directory listed twice, /bin beside /usr/bin) would only
  // be refused again.
  std::set<std::pair<dev_t, ino_t>> seen;
  auto add = [&](const std::string& path, std::shared_ptr<const HeldProgram> held) {
    struct stat info {};
    int result = held ? fstat(held->fd, &info) : stat(path.c_str(), &info);
    if (result != 0 || !seen.insert({info.st_dev, info.st_ino}).second) return;
    choice.candidates.push_back(path);
    choice.held.push_back(std::move(held));
  };
  std::vector<std::string> directories = pathDirectories();
  for (FoundProgram& found : programsIn(".", dosName, true)) {
    std::string reason = distrustReason(found.path, *found.held);
    if (reason.empty()) {
      add(found.path, std::move(found.held));
      continue;
    }
    // Not marked as seen: a link to the host's zip passed over here leaves zip itself a candidate.
    choice.distrusted.push_back({found.path, std::move(reason), true});
  }
  // The working directory met again through PATH (an empty entry, ".", or its name) has been
  // judged already: taken by name now, a link there could lead to another file.
  struct stat workingDir {};
  bool workingDirKnown = stat(".", &workingDir) == 0;
  auto isWorkingDir = [&](const std::string& directory) {
    struct stat info {};
    return workingDirKnown && stat(directory.c_str(), &info) == 0 &&
           info.st_dev == workingDir.st_dev && info.st_ino == workingDir.st_ino;
  };
  for (const std::string& directory : directories) {
    if (isWorkingDir(directory)) continue;
    for (FoundProgram& found : programsIn(directory, dosName, false)) add(found.path, nullptr);
  }
  std::string_view standIn = hostArchiver(dosName);
  if (!standIn.empty())
    for (const std::string& directory : directories) {
      std::string candidate = fullPath(directory + "/" + std::string(standIn));
      // Found in the working directory, it is judged there as the DOS names are.
      if (isWorkingDir(directory)) {
        std::shared_ptr<const HeldProgram> held = holdExecutable(candidate);
        if (!held || !distrustReason(candidate, *held).empty()) continue;
        add(candidate, std::move(held));
        break;
      }
      if (isExecutableFile(candidate)) {
        add(candidate, nullptr);
        break;
      }
    }
  return choice;
}

CommandTail& CommandTail::add(std::string_view text) {
  if (!text.empty()) pieces_.push_back({std::string(text), false});
  return *this;
}

CommandTail& CommandTail::addFile(std::string_view dosName) {
  pieces_.push_back({std::string(dosName), true});
  return *this;
}

CommandTail& CommandTail::addProgram(const ProgramChoice& program) {
  pieces_.push_back({program.dosName, false, &program});
  return *this;
}

CommandLine parseCommandTail(const CommandTail& tail) {
  // The tail as a row of units: a character of its text, or a whole file, which no blank or '<'
  // inside its host path can split. The DOS limit is counted on the way, by the DOS form.
  struct Unit {
    char c = 0;
    const std::string* dosName = nullptr;
    const ProgramChoice* program = nullptr;
  };
  std::vector<Unit> units;
  size_t left = kMaxCommandTail;
  for (const CommandTail::Piece& piece : tail.pieces()) {
    if ((piece.isFile || piece.program) && piece.text.size() <= left) {
      units.push_back({0, &piece.text, piece.program});
      left -= piece.text.size();
      continue;
    }
    // A name the cut reaches is handed over as far as DOS would have kept it, as text.
    size_t taken = std::min(piece.text.size(), left);
    for (size_t k = 0; k < taken; ++k) units.push_back({piece.text[k], nullptr});
    left -= taken;
    if (left == 0) break;
  }

  auto isSpecial = [](const Unit& u) {
    return !u.dosName && (isBlank(u.c) || u.c == '<' || u.c == '>');
  };
  auto isBlankUnit = [](const Unit& u) { return !u.dosName && isBlank(u.c); };
  CommandLine command;
  size_t i = 0;
  while (i < units.size()) {
    if (isBlankUnit(units[i])) {
      ++i;
      continue;
    }
    char redirection = 0;
    bool append = false;
    if (!units[i].dosName && (units[i].c == '<' || units[i].c == '>')) {
      redirection = units[i].c;
      ++i;
      if (redirection == '>' && i < units.size() && !units[i].dosName && units[i].c == '>') {
        append = true;
        ++i;
      }
      while (i < units.size() && isBlankUnit(units[i])) ++i;
    }
    // A word goes to the child with each file as its host path; a redirection's file is opened
    // here, by its DOS name, with the same case rules.
    std::string word;
    bool empty = true;
    for (; i < units.size() && !isSpecial(units[i]); ++i, empty = false) {
      const Unit& u = units[i];
      if (!u.dosName) {
        word += u.c;
      } else if (u.program) {
        word += u.program->candidates.empty() ? *u.dosName : u.program->candidates.front();
        if (command.words.empty() && redirection == 0) command.program = u.program;
      } else if (redirection != 0) {
        word += *u.dosName;
      } else if (HostPath host = toHostPath(*u.dosName); host.error == 0) {
        word += host.path;
      } else {
        word += *u.dosName;
      }
    }
    if (redirection == 0) {
      command.words.push_back(std::move(word));
      continue;
    }
    if (empty) {
      command.incomplete = true;
      continue;
    }
    if (equalIgnoringCase(word, "nul")) word = kNullDevice;
    if (redirection == '<') {
      command.inputFile = std::move(word);
    } else {
      command.outputFile = std::move(word);
      command.appendOutput = append;
    }
  }
  return command;
}

ChildStart runProgram(Console& console, const ProgramChoice& program, const CommandTail& tail,
                      std::chrono::milliseconds timeLimit) {
  console.flush();
  // A run that is stopping starts nothing more.
  stopIfSignalled();
  ChildStart start = startFirstThatRuns(program, parseCommandTail(tail).words, -1, -1, timeLimit);
  stopIfSignalled();
  return start;
}

ChildStart runCommandInterpreter(Console& console, const CommandTail& tail,
                                 std::chrono::milliseconds timeLimit) {
  console.flush();
  stopIfSignalled();
  CommandLine command = parseCommandTail(tail);
  // The first word starts with the interpreter's "/C", which the program's name follows.
  ChildStart nothing;
  if (command.words.empty()) return nothing;
  std::string& first = command.words.front();
  if (first.size() < 2 || first[0] != '/' || (first[1] != 'C' && first[1] != 'c')) return nothing;
  first.erase(0, 2);
  if (first.empty()) {
    command.words.erase(command.words.begin());
    command.program = nullptr;
  }
  if (command.incomplete || command.words.empty()) return nothing;

  ProgramChoice named;
  const std::string& name = command.words.front();
  if (!command.program && name.find_first_of("\\/:") != std::string::npos) {
    HostPath host = toHostPath(name);
    named = {name, {}};
    if (host.error == 0) named.candidates.push_back(host.path);
  } else if (!command.program) {
    named = findProgram(name);
  }
  const ProgramChoice& program = command.program ? *command.program : named;

  int inputFd = -1;
  int outputFd = -1;
  // A redirection that cannot be opened stops the command before it runs.
  if (!command.inputFile.empty() && (inputFd = openRedirectedInput(command.inputFile)) < 0) {
    nothing.refused.push_back({command.inputFile, "cannot be opened"});
    return nothing;
  }
  if (!command.outputFile.empty() &&
      (outputFd = openRedirectedOutput(command.outputFile, command.appendOutput)) < 0) {
    if (inputFd >= 0) ::close(inputFd);
    nothing.refused.push_back({command.outputFile, "cannot be made"});
    return nothing;
  }
  std::vector<std::string> arguments(command.words.begin() + 1, command.words.end());
  ChildStart start = startFirstThatRuns(program, arguments, inputFd, outputFd, timeLimit);
  if (inputFd >= 0) ::close(inputFd);
  if (outputFd >= 0) ::close(outputFd);
  // A run stopped while the child ran ends here, its descriptors closed.
  stopIfSignalled();
  return start;
}

}  // namespace qx
