/* A file system that fails as network file systems do, for whole runs: preloaded into the program,
   it makes close() of a file whose path matches QX_FAIL_CLOSE (an fnmatch pattern) fail with
   QX_FAIL_ERRNO ("EIO", else ENOSPC) after really closing it, as an NFS or SMB client reports a
   full disk only then. QX_SIGNAL_AT ("close:PATTERN", "rename:PATTERN" for the new name, or
   "pwrite:PATTERN") sends the process SIGTERM once, right after the first such call: a stop
   signal at a moment the test chooses. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fnmatch.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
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
    kill(getpid(), SIGTERM);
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
