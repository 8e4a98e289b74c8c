// The floor of the benchmarks: the least a listing of the board must do on this machine, done with
// the host's system calls in large pieces, so that the listing's time can be set against what the
// disk cache and the kernel take anyway.
//
//   bench-floor [-o] [-p PIECE] [-s FILES SYNCED_BYTES DIRECTORY] OUTPUT BYTES DIR_LIST [FILE_LIST]
//
// reads every .DIR file named in DIR_LIST (one path a line) whole, in 1 MiB reads; writes BYTES
// bytes to OUTPUT (created or emptied), in 1 MiB writes; and with FILE_LIST opens, fstats and
// closes every file it names, as confirming the sizes must at least do. -p reads and writes in
// pieces of PIECE bytes instead: on some machines smaller pieces copy faster, because the buffer
// they are copied into stays in the processor's cache. -s also writes SYNCED_BYTES in FILES files
// of DIRECTORY as files that replace others must be: each under a work name, all of them synced,
// then each renamed over the old one and the directory synced; the floor of the web output with
// the syncs its publication needs. -o writes OUTPUT over what it holds and cuts it at BYTES, as
// the listing writes its lists over last night's, instead of emptying it first. The measuring
// apparatus states the calls it makes exactly, so it talks to the host directly and shares no code
// with the program it measures.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

size_t piece = 1 << 20;

[[noreturn]] void fail(const char* what, const char* path) {
  std::fprintf(stderr, "bench-floor: %s %s: %s\n", what, path, std::strerror(errno));
  std::exit(1);
}

/// Reads the file at `path` to its end, a piece at a time; with `keep` the bytes are appended to it.
void readWhole(const char* path, std::vector<char>& buffer, std::string* keep) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("opening", path);
  for (;;) {
    ssize_t got = ::read(fd, buffer.data(), piece);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail("reading", path);
    if (got == 0) break;
    if (keep) keep->append(buffer.data(), static_cast<size_t>(got));
  }
  ::close(fd);
}

/// Calls `each` with every line of the text file at `path`, as a C string in place.
template <typename Each>
void forEachLine(const char* path, std::vector<char>& buffer, Each each) {
  std::string text;
  readWhole(path, buffer, &text);
  for (char& c : text)
    if (c == '\n') c = '\0';
  for (size_t start = 0; start < text.size(); start += std::strlen(text.data() + start) + 1)
    if (text[start] != '\0') each(text.data() + start);
}

/// Writes `bytes` bytes of `buffer` to `fd`, a piece at a time.
void writeBytes(int fd, const std::vector<char>& buffer, unsigned long long bytes,
                const char* path) {
  while (bytes > 0) {
    size_t size = bytes < piece ? static_cast<size_t>(bytes) : piece;
    ssize_t written = ::write(fd, buffer.data(), size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) fail("writing", path);
    bytes -= static_cast<unsigned long long>(written);
  }
}

/// The synced files of -s: `files` files of `bytes` bytes between them in `directory`.
void writeSyncedFiles(unsigned long files, unsigned long long bytes, const std::string& directory,
                      const std::vector<char>& buffer) {
  auto name = [&](unsigned long file, bool work) {
    return directory + (work ? "/.floor-" : "/floor-") + std::to_string(file);
  };
  for (unsigned long file = 0; file < files; ++file) {
    std::string path = name(file, true);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) fail("creating", path.c_str());
    writeBytes(fd, buffer, bytes / files + (file < bytes % files ? 1 : 0), path.c_str());
    if (::close(fd) != 0) fail("closing", path.c_str());
  }
  for (unsigned long file = 0; file < files; ++file) {
    std::string path = name(file, true);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) fail("syncing", path.c_str());
    ::close(fd);
  }
  for (unsigned long file = 0; file < files; ++file) {
    if (::rename(name(file, true).c_str(), name(file, false).c_str()) != 0)
      fail("renaming", name(file, true).c_str());
  }
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) fail("syncing", directory.c_str());
  ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  bool writtenOver = false;
  if (argc > 1 && std::strcmp(argv[1], "-o") == 0) {
    writtenOver = true;
    argc -= 1;
    argv += 1;
  }
  if (argc > 2 && std::strcmp(argv[1], "-p") == 0) {
    piece = std::strtoul(argv[2], nullptr, 10);
    argc -= 2;
    argv += 2;
  }
  unsigned long syncedFiles = 0;
  unsigned long long syncedBytes = 0;
  std::string syncedDirectory;
  if (argc > 4 && std::strcmp(argv[1], "-s") == 0) {
    syncedFiles = std::strtoul(argv[2], nullptr, 10);
    syncedBytes = std::strtoull(argv[3], nullptr, 10);
    syncedDirectory = argv[4];
    argc -= 4;
    argv += 4;
  }
  if ((argc != 4 && argc != 5) || piece == 0 || (!syncedDirectory.empty() && syncedFiles == 0)) {
    std::fprintf(stderr, "usage: bench-floor [-o] [-p PIECE] [-s FILES SYNCED_BYTES DIRECTORY] "
                         "OUTPUT BYTES DIR_LIST [FILE_LIST]\n");
    return 2;
  }
  const char* output = argv[1];
  unsigned long long bytes = std::strtoull(argv[2], nullptr, 10);
  std::vector<char> buffer(piece, 'x');

  forEachLine(argv[3], buffer, [&](const char* dir) { readWhole(dir, buffer, nullptr); });

  if (argc == 5) {
    forEachLine(argv[4], buffer, [&](const char* file) {
      int fd = ::open(file, O_RDONLY | O_CLOEXEC);
      if (fd < 0) fail("opening", file);
      struct stat info {};
      if (fstat(fd, &info) != 0) fail("measuring", file);
      ::close(fd);
    });
  }

  int fd = ::open(output, O_WRONLY | O_CREAT | (writtenOver ? 0 : O_TRUNC) | O_CLOEXEC, 0666);
  if (fd < 0) fail("creating", output);
  std::memset(buffer.data(), 'x', piece);
  writeBytes(fd, buffer, bytes, output);
  if (writtenOver && ::ftruncate(fd, static_cast<off_t>(bytes)) != 0) fail("cutting", output);
  if (::close(fd) != 0) fail("closing", output);
  if (syncedFiles > 0) writeSyncedFiles(syncedFiles, syncedBytes, syncedDirectory, buffer);
  return 0;
}
