#include "streams.h"

#include <fcntl.h>
#include <unistd.h>

namespace nbody {

bool hold_standard_streams() {
  bool output_open = true;
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) continue;
    if (fd == 1) output_open = false;
    // The lowest free number, which is fd: those below it are open by now.
    const int held = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (held > fd) ::close(held);
  }
  return output_open;
}

}  // namespace nbody
