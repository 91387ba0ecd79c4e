#include "files/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace series {

void OpenClosedStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // The lowest free number is fd; anything else is past mending.
            if (open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd) {
                _exit(2);
            }
        }
    }
}

}  // namespace series
