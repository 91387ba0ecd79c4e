#include "files/OutputFile.h"

#include "series/SafeText.h"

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
#include <vector>

namespace series {
namespace {

std::string Reason(int error) { return std::strerror(error); }

// The folder a path puts its file in, and the file's own name.
std::string FolderOf(const std::string& path) {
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

std::optional<std::string> RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) {
        return std::nullopt;
    }
    return std::string(resolved);
}

// Names of standard output: written to descriptor 1 itself, so what the
// shell put before stays and the stream's position holds.
bool NamesStandardOutput(const std::string& path) {
    return path == "-" || path == "/dev/stdout" || path == "/dev/fd/1" || path == "/proc/self/fd/1";
}

// Names of other open descriptors: writing to them must reach the
// descriptor, not replace the file behind it.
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

bool IsNullDevice(dev_t device) {
    struct stat null {};
    return stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) && null.st_rdev == device;
}

// Named temporary files, removed by the signal handler. Set before a file
// is created, cleared after it is renamed.
// Eight to begin with; a run of many outputs reserves more before it
// writes (ReserveCleanupSlots), with signals held while the table moves.
constexpr int kFirstSlots = 8;
using CleanupPath = char[PATH_MAX];
CleanupPath firstPaths[kFirstSlots];
volatile std::sig_atomic_t firstUsed[kFirstSlots];
CleanupPath* volatile cleanupPaths = firstPaths;
volatile std::sig_atomic_t* volatile cleanupUsed = firstUsed;
volatile int slotCount = kFirstSlots;

int TakeSlot(const std::string& path) {
    if (path.size() >= PATH_MAX) {
        return -1;
    }
    for (int i = 0; i < slotCount; ++i) {
        if (cleanupUsed[i] == 0) {
            std::memcpy(cleanupPaths[i], path.c_str(), path.size() + 1);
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

extern "C" void CleanUpAndDie(int signal) {
    for (int i = 0; i < slotCount; ++i) {
        if (cleanupUsed[i] != 0) {
            unlink(cleanupPaths[i]);
        }
    }
    // Die by the signal itself, so the parent (a shell's loop) sees it.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);  // not reached: the default action of these signals ends the process
}

constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ, SIGALRM, SIGUSR1, SIGUSR2};

// A name for a temporary file beside target: ".NAME.XXXXXXXX" with random
// letters, or ".umbrant.XXXXXXXX" where NAME is too long for that.
std::string TemporaryName(const std::string& target) {
    static std::mt19937_64 random(std::random_device{}() ^ static_cast<unsigned long>(getpid()));
    constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const std::string name0 = NameOf(target);
    std::string name = FolderOf(target) + "/." + (name0.size() + 10 > NAME_MAX ? std::string("umbrant") : name0) + ".";
    for (int i = 0; i < 8; ++i) {
        name.push_back(kLetters[random() % (sizeof kLetters - 1)]);
    }
    return name;
}

}  // namespace

bool FileIdentity::SameAs(const FileIdentity& other) const {
    if (exists && other.exists) {
        return device == other.device && inode == other.inode;
    }
    return !exists && !other.exists && canonicalPath == other.canonicalPath;
}

// The identity of the regular file open on the stream's descriptor.
std::optional<FileIdentity> IdentityOfOpen(std::FILE* file) {
    const int fd = file != nullptr ? fileno(file) : -1;
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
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
    if (NamesStandardOutput(path)) {
        target.kind = OutputTarget::Kind::StandardOutput;
        if (fstat(STDOUT_FILENO, &status) == 0) {
            target.identity.exists = true;
            target.identity.device = status.st_dev;
            target.identity.inode = status.st_ino;
        }
        return target;
    }
    if (stat(path.c_str(), &status) == 0) {
        target.identity.exists = true;
        target.identity.device = status.st_dev;
        target.identity.inode = status.st_ino;
        if (S_ISDIR(status.st_mode)) {
            error = "a folder, not a file";
            return std::nullopt;
        }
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
        target.replaces = true;
        target.mode = status.st_mode & 0777;
        target.owner = status.st_uid;
        target.group = status.st_gid;
        target.links = status.st_nlink;
        if (access(path.c_str(), W_OK) != 0) {
            error = Reason(errno);
            return std::nullopt;
        }
    } else if (errno == ENOENT) {
        struct stat link {};
        if (lstat(path.c_str(), &link) == 0) {
            error = "a link to a file that is not there";
            return std::nullopt;
        }
        const auto folder = RealPath(FolderOf(path));
        if (!folder) {
            error = "no folder " + Shown(FolderOf(path)) + ": " + Reason(errno);
            return std::nullopt;
        }
        target.identity.canonicalPath = (*folder == "/" ? "" : *folder) + "/" + NameOf(path);
        target.writePath = target.identity.canonicalPath;
    } else {
        error = Reason(errno);
        return std::nullopt;
    }
    // The whole file is written beside the target, then renamed over it.
    const std::string folder = FolderOf(target.writePath);
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        error = "cannot write a new file in " + Shown(folder) + ": " + Reason(errno);
        return std::nullopt;
    }
    // In a sticky folder (/tmp) only the file's owner, the folder's or root
    // may rename over a file.
    struct stat folderStatus {};
    const uid_t user = geteuid();
    if (target.replaces && stat(folder.c_str(), &folderStatus) == 0 && (folderStatus.st_mode & S_ISVTX) != 0 &&
        user != 0 && target.owner != user && folderStatus.st_uid != user) {
        error = "it belongs to another user in the sticky folder " + Shown(folder) + ", and cannot be replaced";
        return std::nullopt;
    }
    return target;
}

std::optional<FileIdentity> IdentityOfStandardOutput(std::FILE* out) { return IdentityOfOpen(out); }

OutputFile::~OutputFile() {
    Close();
    if (named_) {
        unlink(temporaryPath_.c_str());
    }
    FreeSlot(slot_);
}

void OutputFile::Close() {
    if (stream_ != nullptr && ownsStream_) {
        std::fclose(stream_);
    }
    stream_ = nullptr;
}

bool OutputFile::Open(std::string& error, std::FILE* standardOutput) {
    if (target_.kind == OutputTarget::Kind::StandardOutput) {
        stream_ = standardOutput;
        ownsStream_ = false;
        return true;
    }
    int fd = -1;
    if (target_.kind == OutputTarget::Kind::Direct) {
        // Appending keeps what a shell's ">>" put before; a FIFO or a terminal
        // takes it alike.
        fd = open(target_.writePath.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
    } else {
        const mode_t mode = target_.replaces ? target_.mode : 0666;
        // An unnamed file, which vanishes with the process unless linked;
        // it is linked through /proc, so without /proc a named one is made.
        fd = open(FolderOf(target_.writePath).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd >= 0 && access(("/proc/self/fd/" + std::to_string(fd)).c_str(), F_OK) != 0) {
            close(fd);
            fd = -1;
            errno = ENOENT;
        }
        if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL || errno == ENOENT)) {
            for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
                temporaryPath_ = TemporaryName(target_.writePath);
                slot_ = TakeSlot(temporaryPath_);
                fd = open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
                named_ = fd >= 0;
                if (fd < 0) {
                    const int openError = errno;
                    FreeSlot(slot_);
                    if (openError != EEXIST) {
                        errno = openError;
                        break;
                    }
                }
            }
        }
        if (fd >= 0 && target_.replaces) {
            // The replaced file's owner and group where the program may set
            // them (root may; a member of the group may set the group), then
            // its permission bits, whatever the umask.
            if (fchown(fd, target_.owner, target_.group) != 0 && fchown(fd, static_cast<uid_t>(-1), target_.group) != 0) {
                // Kept as this user's: nothing more the program may do.
            }
            fchmod(fd, target_.mode);
        }
    }
    if (fd < 0) {
        error = Reason(errno);
        return false;
    }
    stream_ = fdopen(fd, "wb");
    if (stream_ == nullptr) {
        error = Reason(errno);
        close(fd);
        return false;
    }
    return true;
}

bool OutputFile::Prepare(std::string& error) {
    if (stream_ == nullptr && named_) {
        return true;  // finished before: written out, closed and named
    }
    if (stream_ == nullptr) {
        error = "not open";
        return false;
    }
    const bool written = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
    const int savedErrno = errno;
    if (target_.kind != OutputTarget::Kind::Replace) {
        if (!written) {
            error = Reason(savedErrno);
        }
        return written;
    }
    const int fd = fileno(stream_);
    if (!written || fdatasync(fd) != 0) {
        error = Reason(written ? errno : savedErrno);
        return false;
    }
    if (!named_) {
        // The unnamed file gets a name beside the target.
        const std::string proc = "/proc/self/fd/" + std::to_string(fd);
        for (int attempt = 0; attempt < 16 && !named_; ++attempt) {
            temporaryPath_ = TemporaryName(target_.writePath);
            slot_ = TakeSlot(temporaryPath_);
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
    return true;
}

bool OutputFile::TargetStillAsRead() {
    if (!readBefore_) {
        return true;
    }
    // A file appended to as fast as it is read again is carried a few times;
    // what comes after the last look is carried after the exchange.
    constexpr int kLooks = 16;
    for (int look = 0; look < kLooks; ++look) {
        std::string why;
        switch (RecheckRead(target_.writePath, temporaryPath_, *readBefore_, why)) {
        case Recheck::Unchanged:
            return true;
        case Recheck::Appended:
            break;
        case Recheck::Changed:
            leftAsItWas_ = why;
            return false;
        }
    }
    return true;
}

void OutputFile::CarryLateAppends() {
    if (!readBefore_ || !readBefore_->carriesAppends) {
        return;
    }
    // The old file, now under the temporary name, is the one read.
    std::string why;
    RecheckRead(temporaryPath_, target_.writePath, *readBefore_, why);
}

bool OutputFile::Commit(std::string& error) {
    OutputFile* self = this;
    std::size_t failed = 0;
    return CommitAll(std::span<OutputFile* const>(&self, 1), error, failed);
}

bool CommitAll(std::span<OutputFile* const> files, std::string& error, std::size_t& failed) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!files[i]->Prepare(error)) {
            failed = i;
            return false;  // every target as it was; the destructors remove the temporaries
        }
    }
    // The exchanges with every signal held, so none falls between two of them.
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    enum class Done { Nothing, Exchanged, Renamed };
    std::vector<Done> done(files.size(), Done::Nothing);
    bool ok = true;
    for (std::size_t i = 0; i < files.size() && ok; ++i) {
        OutputFile& f = *files[i];
        if (f.target_.kind != OutputTarget::Kind::Replace) {
            continue;
        }
        const char* from = f.temporaryPath_.c_str();
        const char* to = f.target_.writePath.c_str();
        if (!f.TargetStillAsRead()) {
            if (f.readBefore_->cannotBeLeft.empty()) {
                continue;  // left as it was; its temporary file goes with it
            }
            ok = false;  // every output back as it was
            error = f.leftAsItWas_ + ", and " + f.readBefore_->cannotBeLeft;
            f.leftAsItWas_.clear();
            failed = i;
            continue;
        }
        struct stat there {};
        if (lstat(to, &there) == 0) {
            if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE) == 0) {
                done[i] = Done::Exchanged;  // the temporary's name now holds the old bytes
                f.CarryLateAppends();
                continue;
            }
            if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
                ok = false;
            } else if (rename(from, to) == 0) {
                done[i] = Done::Renamed;  // no exchange here: checked beforehand, not undone
                continue;
            }
        } else if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0 ||
                   ((errno == EINVAL || errno == ENOSYS) && rename(from, to) == 0)) {
            done[i] = Done::Renamed;
            continue;
        }
        ok = false;
        error = Reason(errno);
        failed = i;
    }
    if (!ok) {
        // Back as they were: the exchanged exchanged again, the new ones
        // named as temporaries again (their destructors remove them).
        for (std::size_t j = 0; j < files.size(); ++j) {
            OutputFile& f = *files[j];
            if (done[j] == Done::Exchanged) {
                renameat2(AT_FDCWD, f.temporaryPath_.c_str(), AT_FDCWD, f.target_.writePath.c_str(), RENAME_EXCHANGE);
            } else if (done[j] == Done::Renamed && !f.target_.replaces) {
                rename(f.target_.writePath.c_str(), f.temporaryPath_.c_str());
            }
        }
        sigprocmask(SIG_SETMASK, &before, nullptr);
        return false;
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        OutputFile& f = *files[i];
        if (done[i] == Done::Exchanged) {
            f.CarryLateAppends();
            unlink(f.temporaryPath_.c_str());  // the old bytes
        }
        if (done[i] != Done::Nothing) {
            f.named_ = false;
            FreeSlot(f.slot_);
        }
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    for (std::size_t i = 0; i < files.size(); ++i) {
        OutputFile& f = *files[i];
        if (f.stream_ == nullptr) {
            continue;  // closed by Finish
        }
        const bool closed = !f.ownsStream_ ? std::fflush(f.stream_) == 0 : std::fclose(f.stream_) == 0;
        f.stream_ = nullptr;
        if (!closed && ok) {
            ok = false;
            error = Reason(errno);
            failed = i;
        }
    }
    return ok;
}

void ReserveCleanupSlots(std::size_t files) {
    if (files <= static_cast<std::size_t>(slotCount)) {
        return;
    }
    const int count = static_cast<int>(files);
    auto* paths = new CleanupPath[static_cast<std::size_t>(count)];
    auto* used = new volatile std::sig_atomic_t[static_cast<std::size_t>(count)]();
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    for (int i = 0; i < slotCount; ++i) {
        std::memcpy(paths[i], cleanupPaths[i], PATH_MAX);
        used[i] = cleanupUsed[i];
    }
    cleanupPaths = paths;
    cleanupUsed = used;
    slotCount = count;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    // The tables before stay: kept for the life of the run, as a handler may
    // not free them.
}

bool OutputFile::Finish(std::string& error) {
    if (!Prepare(error)) {
        return false;
    }
    if (target_.kind == OutputTarget::Kind::Replace) {
        const bool closed = std::fclose(stream_) == 0;
        stream_ = nullptr;
        if (!closed) {
            error = Reason(errno);
            return false;
        }
    }
    return true;
}

void InstallInterruptCleanup() {
    struct sigaction action {};
    action.sa_handler = CleanUpAndDie;
    sigemptyset(&action.sa_mask);
    for (const int signal : kCleanedSignals) {
        sigaddset(&action.sa_mask, signal);
    }
    for (const int signal : kCleanedSignals) {
        struct sigaction current {};
        // An ignored signal stays ignored (nohup, a shell's trap '' HUP).
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
            continue;
        }
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace series
