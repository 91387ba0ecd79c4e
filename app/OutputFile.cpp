/*
 * Writes a run's output so that a regular file is replaced in one step, while FIFOs, terminals and
 * descriptor names are written straight through. InspectOutput resolves a path into an
 * OutputTarget without creating anything; OutputFile then takes that target through Open, writes
 * to Stream and Commit, in that order. Open prefers an unnamed temporary file and falls back to a
 * named one, and Commit gives the data a name if needed and renames it over the target. Named
 * temporary files are also listed in a fixed table shared with the signal handler, so an interrupt
 * can remove them.
 */
#include "app/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>

namespace series {
namespace {

std::string Reason(int error) { return std::strerror(error); }

// The folder a path puts its file in, and the file's own name.
std::string FolderOf(const std::string& path) {
    // "out/sites.txt" gives "out", "sites.txt" gives "." and "/sites.txt" gives "/", where cutting
    // at the slash would leave an empty path.
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// On failure errno is still the one realpath set, and callers build their message from it.
std::optional<std::string> RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) {
        return std::nullopt;
    }
    return std::string(resolved);
}

// Names of standard output and other open descriptors: writing to them
// must reach the descriptor, not replace the file behind it.
bool NamesADescriptor(const std::string& path) {
    return path == "/dev/stdout" || path == "/dev/stderr" || path.starts_with("/dev/fd/") ||
           path.starts_with("/proc/self/fd/") || (path.starts_with("/proc/") && path.find("/fd/") != std::string::npos);
}

// Terminals by their device numbers: the consoles and serial lines (4),
// /dev/tty and /dev/console (5), the pseudo-terminals (136 to 143).
bool IsTerminalDevice(dev_t device) {
    const unsigned int kind = major(device);
    return kind == 4 || kind == 5 || (kind >= 136 && kind <= 143);
}

// Compares device numbers rather than names, so a link to /dev/null or another node for the same
// device is recognised too.
bool IsNullDevice(dev_t device) {
    struct stat null {};
    return stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) && null.st_rdev == device;
}

// Named temporary files, removed by the signal handler. Set before a file
// is created, cleared after it is renamed.
constexpr int kSlots = 8;
char cleanupPaths[kSlots][PATH_MAX];
// The flag is what tells the handler that the path in the same slot is complete; volatile
// sig_atomic_t can be read and written safely around a signal.
volatile std::sig_atomic_t cleanupUsed[kSlots];

// Returns -1 when the path is too long or the slots are all taken. The caller goes on without a
// slot: the destructor still removes the file, but the signal handler does not know of it.
int TakeSlot(const std::string& path) {
    if (path.size() >= PATH_MAX) {
        return -1;
    }
    for (int i = 0; i < kSlots; ++i) {
        if (cleanupUsed[i] == 0) {
            std::memcpy(cleanupPaths[i], path.c_str(), path.size() + 1);
            // Keeps the compiler from moving the flag ahead of the copy; otherwise a signal in
            // between could make the handler unlink a half-written path.
            std::atomic_signal_fence(std::memory_order_seq_cst);
            cleanupUsed[i] = 1;
            return i;
        }
    }
    return -1;
}

void FreeSlot(int& slot) {
    if (slot >= 0) {
        cleanupUsed[slot] = 0;
        slot = -1;
    }
}

// Calls just unlink and _exit, which are allowed in a signal handler. No destructors run and no
// stdio buffers are flushed, so the table is the handler's sole source of names.
extern "C" void CleanUpAndExit(int signal) {
    for (int i = 0; i < kSlots; ++i) {
        if (cleanupUsed[i] != 0) {
            unlink(cleanupPaths[i]);
        }
    }
    _exit(128 + signal);
}

// A name for a temporary file beside target: ".NAME.XXXXXX" with random letters.
std::string TemporaryName(const std::string& target) {
    static std::mt19937_64 random(std::random_device{}() ^ static_cast<unsigned long>(getpid()));
    constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Staying in the target's folder keeps both names on one filesystem, which rename needs.
    // "out/sites.txt" gives "out/.sites.txt." followed by the letters.
    std::string name = FolderOf(target) + "/." + NameOf(target) + ".";
    for (int i = 0; i < 8; ++i) {
        name.push_back(kLetters[random() % (sizeof kLetters - 1)]);
    }
    return name;
}

}  // namespace

// Two existing files match by device and inode, so hard links count as one file. If just one of
// them exists, the answer is false.
bool FileIdentity::SameAs(const FileIdentity& other) const {
    if (exists && other.exists) {
        return device == other.device && inode == other.inode;
    }
    return !exists && !other.exists && canonicalPath == other.canonicalPath;
}

std::optional<FileIdentity> IdentityOfOpen(std::FILE* file) {
    struct stat status {};
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    FileIdentity identity;
    identity.exists = true;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    return identity;
}

std::optional<OutputTarget> InspectOutput(const std::string& path, std::string& error) {
    OutputTarget target;
    target.path = path;
    target.writePath = path;
    if (path.empty()) {
        error = "an empty name";
        return std::nullopt;
    }
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) {
        target.identity.exists = true;
        target.identity.device = status.st_dev;
        target.identity.inode = status.st_ino;
        if (S_ISDIR(status.st_mode)) {
            error = "a folder, not a file";
            return std::nullopt;
        }
        // Tested before the regular-file check: with output redirected to a file, /dev/stdout
        // looks like a regular file here and would otherwise be replaced.
        if (NamesADescriptor(path) || S_ISFIFO(status.st_mode) ||
            (S_ISCHR(status.st_mode) && (IsTerminalDevice(status.st_rdev) || IsNullDevice(status.st_rdev)))) {
            target.kind = OutputTarget::Kind::Direct;
            if (access(path.c_str(), W_OK) != 0) {
                error = Reason(errno);
                return std::nullopt;
            }
            return target;
        }
        if (!S_ISREG(status.st_mode)) {
            error = "a device or special file: give a file, a FIFO or a terminal";
            return std::nullopt;
        }
        // A link is followed: the file it names is replaced, the link stays.
        const auto real = RealPath(path);
        if (!real) {
            error = Reason(errno);
            return std::nullopt;
        }
        target.writePath = *real;
        // Keeps the permission bits along with setuid, setgid and sticky, and drops the file type.
        target.mode = status.st_mode & 07777;
        // Renaming needs permission on the folder alone, so without this check a read-only file
        // would be replaced.
        if (access(path.c_str(), W_OK) != 0) {
            error = Reason(errno);
            return std::nullopt;
        }
    } else if (errno == ENOENT) {
        struct stat link {};
        // stat followed the link and found nothing; lstat looks at the link itself, which tells a
        // dangling link from a free name.
        if (lstat(path.c_str(), &link) == 0) {
            error = "a link to a file that is not there";
            return std::nullopt;
        }
        const auto folder = RealPath(FolderOf(path));
        if (!folder) {
            error = "no folder " + FolderOf(path) + ": " + Reason(errno);
            return std::nullopt;
        }
        // Resolving the folder lets "a/../x" and "x" compare equal before the file exists. The
        // root is special-cased to give "/x" rather than "//x".
        target.identity.canonicalPath = (*folder == "/" ? "" : *folder) + "/" + NameOf(path);
        target.writePath = target.identity.canonicalPath;
    } else {
        error = Reason(errno);
        return std::nullopt;
    }
    // The whole file is written beside the target, then renamed over it.
    const std::string folder = FolderOf(target.writePath);
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        error = "cannot write a new file in " + folder + ": " + Reason(errno);
        return std::nullopt;
    }
    return target;
}

// After a successful Commit there is nothing left to do here. Otherwise the file is unlinked
// before its slot is freed, so a signal in between still finds it listed.
OutputFile::~OutputFile() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
    }
    if (named_) {
        unlink(temporaryPath_.c_str());
    }
    FreeSlot(slot_);
}

bool OutputFile::Open(std::string& error) {
    int fd = -1;
    if (target_.kind == OutputTarget::Kind::Direct) {
        // Appending keeps what a shell's ">>" put before; a FIFO or a terminal
        // takes it alike.
        fd = open(target_.writePath.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
    } else {
        const mode_t mode = target_.mode != 0 ? target_.mode : 0666;
        // An unnamed file, which vanishes with the process unless linked.
        fd = open(FolderOf(target_.writePath).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        // These errors can mean that the kernel or filesystem lacks O_TMPFILE; others, such as a
        // full disk, are reported as they are.
        if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL || errno == ENOENT)) {
            for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
                temporaryPath_ = TemporaryName(target_.writePath);
                // The slot is taken before the file is created, so it is never on disk without the
                // handler having been offered its name.
                slot_ = TakeSlot(temporaryPath_);
                fd = open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
                named_ = fd >= 0;
                if (fd < 0) {
                    const int openError = errno;
                    FreeSlot(slot_);
                    // A name already in use is worth another try with new letters; other errors
                    // would simply recur.
                    if (openError != EEXIST) {
                        errno = openError;
                        break;
                    }
                }
            }
        }
        if (fd >= 0 && target_.mode != 0) {
            fchmod(fd, target_.mode);  // the replaced file's permissions, whatever the umask
        }
    }
    if (fd < 0) {
        error = Reason(errno);
        return false;
    }
    stream_ = fdopen(fd, "wb");
    // The stream owns the descriptor once fdopen succeeds, so it is closed by hand only here. A
    // named temporary file is left to the destructor.
    if (stream_ == nullptr) {
        error = Reason(errno);
        close(fd);
        return false;
    }
    return true;
}

bool OutputFile::Commit(std::string& error) {
    if (stream_ == nullptr) {
        error = "not open";
        return false;
    }
    // ferror catches an earlier failed write that a final successful flush would hide.
    const bool written = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
    const int savedErrno = errno;
    if (target_.kind == OutputTarget::Kind::Direct) {
        // Clearing stream_ as it is closed keeps the destructor from closing it again.
        const bool closed = std::fclose(std::exchange(stream_, nullptr)) == 0;
        if (!written || !closed) {
            error = Reason(written ? errno : savedErrno);
            return false;
        }
        return true;
    }
    const int fd = fileno(stream_);
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (!written || fdatasync(fd) != 0) {
        error = Reason(written ? errno : savedErrno);
        return false;
    }
    if (!named_) {
        // The unnamed file gets a name beside the target, then the target's.
        const std::string proc = "/proc/self/fd/" + std::to_string(fd);
        for (int attempt = 0; attempt < 16 && !named_; ++attempt) {
            temporaryPath_ = TemporaryName(target_.writePath);
            slot_ = TakeSlot(temporaryPath_);
            // Following the /proc link reaches the open file itself. linkat refuses an existing
            // name, so it cannot replace the target directly and the rename below is still needed.
            named_ = linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, temporaryPath_.c_str(), AT_SYMLINK_FOLLOW) == 0;
            if (!named_) {
                const int linkError = errno;
                FreeSlot(slot_);
                if (linkError != EEXIST) {
                    error = Reason(linkError);
                    return false;
                }
            }
        }
        if (!named_) {
            error = "no free name for a temporary file";
            return false;
        }
    }
    if (rename(temporaryPath_.c_str(), target_.writePath.c_str()) != 0) {
        error = Reason(errno);
        return false;  // the destructor removes the temporary file
    }
    // The temporary name is gone after the rename; clearing the flag stops the destructor from
    // unlinking it.
    named_ = false;
    FreeSlot(slot_);
    const bool closed = std::fclose(std::exchange(stream_, nullptr)) == 0;
    if (!closed) {
        error = Reason(errno);
        return false;
    }
    return true;
}

void InstallInterruptCleanup() {
    struct sigaction action {};
    action.sa_handler = CleanUpAndExit;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // Each of the three signals is blocked while the handler runs, so a second one cannot
        // interrupt the cleanup.
        sigaddset(&action.sa_mask, signal);
    }
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace series
