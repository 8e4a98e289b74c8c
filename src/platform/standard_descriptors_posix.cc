// The standard descriptors on a POSIX host: a closed one is filled with /dev/null, which the host
// gives the lowest free number, that is the closed one itself when those below it are open.
#include "platform/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace qx {

void openStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // Without even /dev/null the process cannot run safely: any file opened later would take
    // the console's place.
    if (::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd) std::_Exit(1);
  }
}

}  // namespace qx
