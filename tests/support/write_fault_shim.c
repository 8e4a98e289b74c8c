/* A file system that fails as network file systems do, for whole runs: preloaded into the program,
   it makes close() of a file whose path matches QX_FAIL_CLOSE (an fnmatch pattern) fail with
   QX_FAIL_ERRNO ("EIO", else ENOSPC) after really closing it, as an NFS or SMB client reports a
   full disk only then. QX_SIGNAL_AT ("close:PATTERN", "rename:PATTERN" for the new name, by rename or renameat,
   "pwrite:PATTERN" or "write:PATTERN") sends the process SIGTERM (SIGSTOP with QX_SIGNAL=STOP)
   once, right after the first such call: a stop signal, or a run held still, at a moment the
   test chooses. QX_SWAP_AT (an fnmatch pattern) plays an uploader who may
   write the directory: right after the first file or directory whose path matches it is created,
   what stands at QX_SWAP_NAME is renamed aside (to NAME.aside) and a symbolic link to QX_SWAP_TO
   is renamed in at that name. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <stdarg.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int signalled;

static int matches(const char* variable, const char* event, const char* path) {
  const char* value = getenv(variable);
  if (value == NULL || path == NULL) return 0;
  if (event != NULL) {
    size_t length = strlen(event);
    if (strncmp(value, event, length) != 0 || value[length] != ':') return 0;
    value += length + 1;
  }
  return fnmatch(value, path, FNM_CASEFOLD) == 0;
}

static void signalAt(const char* event, const char* path) {
  if (!signalled && matches("QX_SIGNAL_AT", event, path)) {
    signalled = 1;
    const char* name = getenv("QX_SIGNAL");
    kill(getpid(), name != NULL && strcmp(name, "STOP") == 0 ? SIGSTOP : SIGTERM);
  }
}

static int pathOf(int fd, char* path, size_t size) {
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t length = readlink(link, path, size - 1);
  if (length < 0) return 0;
  path[length] = '\0';
  return 1;
}

int close(int fd) {
  static int (*realClose)(int);
  if (realClose == NULL) realClose = (int (*)(int))dlsym(RTLD_NEXT, "close");
  char path[4096];
  int known = pathOf(fd, path, sizeof path);
  int result = realClose(fd);
  if (!known) return result;
  int saved = errno;
  signalAt("close", path);
  errno = saved;
  if (result == 0 && matches("QX_FAIL_CLOSE", NULL, path)) {
    const char* name = getenv("QX_FAIL_ERRNO");
    errno = name != NULL && strcmp(name, "EIO") == 0 ? EIO : ENOSPC;
    return -1;
  }
  return result;
}

int rename(const char* from, const char* to) {
  static int (*realRename)(const char*, const char*);
  if (realRename == NULL) realRename = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
  int result = realRename(from, to);
  int saved = errno;
  signalAt("rename", to);
  errno = saved;
  return result;
}

/* A rename out of a directory held open: the new name is looked for as the path it makes. */
int renameat(int fromDir, const char* from, int toDir, const char* to) {
  static int (*realRenameat)(int, const char*, int, const char*);
  if (realRenameat == NULL)
    realRenameat = (int (*)(int, const char*, int, const char*))dlsym(RTLD_NEXT, "renameat");
  int result = realRenameat(fromDir, from, toDir, to);
  int saved = errno;
  char path[4096];
  if (to[0] == '/') {
    signalAt("rename", to);
  } else if (pathOf(toDir, path, sizeof path) && strlen(path) + strlen(to) + 2 < sizeof path) {
    strcat(path, "/");
    strcat(path, to);
    signalAt("rename", path);
  }
  errno = saved;
  return result;
}

ssize_t write(int fd, const void* bytes, size_t size) {
  static ssize_t (*realWrite)(int, const void*, size_t);
  if (realWrite == NULL) realWrite = (ssize_t (*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  ssize_t result = realWrite(fd, bytes, size);
  int saved = errno;
  char path[4096];
  const char* at = getenv("QX_SIGNAL_AT");
  if (!signalled && at != NULL && strncmp(at, "write:", 6) == 0 && pathOf(fd, path, sizeof path))
    signalAt("write", path);
  errno = saved;
  return result;
}

ssize_t pwrite(int fd, const void* bytes, size_t size, off_t offset) {
  static ssize_t (*realPwrite)(int, const void*, size_t, off_t);
  if (realPwrite == NULL)
    realPwrite = (ssize_t (*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite");
  ssize_t result = realPwrite(fd, bytes, size, offset);
  int saved = errno;
  char path[4096];
  if (!signalled && getenv("QX_SIGNAL_AT") != NULL && pathOf(fd, path, sizeof path))
    signalAt("pwrite", path);
  errno = saved;
  return result;
}

static int swapped;

/* The path `name` makes relative to the directory `dir` (AT_FDCWD: as given). */
static int pathAt(int dir, const char* name, char* path, size_t size) {
  if (name[0] == '/' || dir == AT_FDCWD) {
    snprintf(path, size, "%s", name);
    return 1;
  }
  char base[4096];
  if (!pathOf(dir, base, sizeof base)) return 0;
  snprintf(path, size, "%s/%s", base, name);
  return 1;
}

static void swapAfterCreating(int dir, const char* name) {
  const char* pattern = getenv("QX_SWAP_AT");
  const char* target = getenv("QX_SWAP_NAME");
  const char* link = getenv("QX_SWAP_TO");
  char path[4096];
  if (swapped || pattern == NULL || target == NULL || link == NULL) return;
  if (!pathAt(dir, name, path, sizeof path) || fnmatch(pattern, path, 0) != 0) return;
  swapped = 1;
  int saved = errno;
  char aside[4096], planted[4096];
  snprintf(aside, sizeof aside, "%s.aside", target);
  snprintf(planted, sizeof planted, "%s.link", target);
  rename(target, aside);
  symlink(link, planted);
  rename(planted, target);
  errno = saved;
}

static mode_t modeOf(int flags, va_list arguments) {
  return (flags & O_CREAT) != 0 ? (mode_t)va_arg(arguments, int) : 0;
}

#define REAL_FUNCTION(name, ...)                                                              \
  static int (*real)(__VA_ARGS__);                                                      \
  if (real == NULL) real = (int (*)(__VA_ARGS__))dlsym(RTLD_NEXT, name);

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  REAL_FUNCTION("open", const char*, int, ...)
  int fd = real(path, flags, mode);
  if (fd >= 0 && (flags & O_CREAT) != 0) swapAfterCreating(AT_FDCWD, path);
  return fd;
}

int openat(int dir, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  REAL_FUNCTION("openat", int, const char*, int, ...)
  int fd = real(dir, path, flags, mode);
  if (fd >= 0 && (flags & O_CREAT) != 0) swapAfterCreating(dir, path);
  return fd;
}

int mkdirat(int dir, const char* path, mode_t mode) {
  REAL_FUNCTION("mkdirat", int, const char*, mode_t)
  int result = real(dir, path, mode);
  if (result == 0) swapAfterCreating(dir, path);
  return result;
}
