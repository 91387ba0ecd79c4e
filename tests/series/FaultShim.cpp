// Faults injected into umbrant-series by LD_PRELOAD, for the tests of what
// a run leaves behind when the system fails it:
//   UMBRANT_FAIL_RENAME=N   the Nth rename (rename or renameat2) fails with EIO
//   UMBRANT_SLOW_SYNC=N     the Nth fdatasync waits 3 seconds first
//   UMBRANT_NO_TMPFILE=1    open with O_TMPFILE fails as on a filesystem without it
//   UMBRANT_NO_PROC=1       paths under /proc are not there, as without /proc mounted

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <typename Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

long Setting(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::atol(value) : 0;
}

std::atomic<long> renames{0}, syncs{0};

bool RenameFails() {
    const long n = Setting("UMBRANT_FAIL_RENAME");
    if (n > 0 && ++renames == n) {
        errno = EIO;
        return true;
    }
    return false;
}

bool UnderProc(const char* path) {
    return Setting("UMBRANT_NO_PROC") != 0 && path != nullptr && std::strncmp(path, "/proc/", 6) == 0;
}

}  // namespace

extern "C" {

int rename(const char* from, const char* to) {
    if (RenameFails()) {
        return -1;
    }
    return Next<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
    if (RenameFails()) {
        return -1;
    }
    return Next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2")(fromDir, from, toDir, to, flags);
}

int fdatasync(int fd) {
    const long n = Setting("UMBRANT_SLOW_SYNC");
    if (n > 0 && ++syncs == n) {
        sleep(3);
    }
    return Next<int (*)(int)>("fdatasync")(fd);
}

static int OpenWith(const char* name, const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE && Setting("UMBRANT_NO_TMPFILE") != 0) {
        errno = EOPNOTSUPP;
        return -1;
    }
    if (UnderProc(path)) {
        errno = ENOENT;
        return -1;
    }
    return Next<int (*)(const char*, int, ...)>(name)(path, flags, mode);
}

// open's third argument is there only when the call creates a file.
#define UMBRANT_OPEN(name)                                             \
    int name(const char* path, int flags, ...) {                      \
        mode_t mode = 0;                                               \
        if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) { \
            va_list args;                                              \
            va_start(args, flags);                                     \
            mode = static_cast<mode_t>(va_arg(args, int));             \
            va_end(args);                                              \
        }                                                              \
        return OpenWith(#name, path, flags, mode);                     \
    }
UMBRANT_OPEN(open)
UMBRANT_OPEN(open64)

int access(const char* path, int how) {
    if (UnderProc(path)) {
        errno = ENOENT;
        return -1;
    }
    return Next<int (*)(const char*, int)>("access")(path, how);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    if (UnderProc(from)) {
        errno = ENOENT;
        return -1;
    }
    return Next<int (*)(int, const char*, int, const char*, int)>("linkat")(fromDir, from, toDir, to, flags);
}

}  // extern "C"
