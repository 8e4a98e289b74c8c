// Times one command for the benchmarks, more finely than /usr/bin/time reports it (which rounds
// processor time to 10 ms, a tenth of the floor the listing is held against).
//
//   bench-timed RESULT COMMAND [ARGUMENT...]
//
// runs COMMAND with the standard streams it is given and writes one line to RESULT: the elapsed
// seconds, the peak resident memory in KiB, and the user and system processor seconds, each to the
// microsecond. The exit status is the command's.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench-timed RESULT COMMAND [ARGUMENT...]\n");
    return 2;
  }
  auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    execvp(argv[2], argv + 2);
    std::perror(argv[2]);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return 2;
  std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  FILE* result = std::fopen(argv[1], "w");
  if (!result) return 2;
  std::fprintf(result, "%.6f %ld %.6f %.6f\n", elapsed.count(), usage.ru_maxrss,
               seconds(usage.ru_utime), seconds(usage.ru_stime));
  std::fclose(result);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
