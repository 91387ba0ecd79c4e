/*
 * Remembers a file's bytes, device, inode and modification time, and later tells whether it is
 * still that file. ReadWhole takes the record; RecheckRead compares the file with it, copies a
 * grown tail into the new file through AppendTo and updates the record, so it can be called again
 * with the same ReadBefore.
 */
#include "files/ReadBefore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace series {
namespace {

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Every byte of the open file from its start; false with errno set.
bool ReadAllOf(int fd, std::string& bytes, std::size_t limit) {
    bytes.clear();
    char block[1 << 16];
    for (;;) {
        // The offset is the count of bytes held so far, so a short read simply goes on from there,
        // and a file that grows meanwhile is followed until a read returns nothing.
        const ssize_t n = pread(fd, block, sizeof block, static_cast<off_t>(bytes.size()));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            return true;
        }
        bytes.append(block, static_cast<std::size_t>(n));
        // Tested after the block is added: exactly limit bytes pass, and bytes may run past limit
        // by up to one block before the read fails.
        if (bytes.size() > limit) {
            errno = EFBIG;
            return false;
        }
    }
}

bool AppendTo(const std::string& path, std::string_view bytes, std::string& why) {
    // Without O_CREAT the file must already exist, and O_APPEND puts each write at its current
    // end.
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            why = std::strerror(errno);
            close(fd);
            return false;
        }
        // A write may take less than asked: if 60 of 100 bytes go out, the next pass offers the
        // remaining 40.
        done += static_cast<std::size_t>(n);
    }
    const bool synced = fdatasync(fd) == 0;
    why = synced ? "" : std::strerror(errno);
    return close(fd) == 0 && synced;
}

}  // namespace

std::optional<ReadBefore> ReadWhole(const std::string& path, std::size_t limit, std::string& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    ReadBefore read;
    struct stat info {};
    // The time before the bytes: a write while they are read changes it, and
    // the file is read again before it is replaced.
    const bool ok = fstat(fd, &info) == 0 && static_cast<std::size_t>(info.st_size) <= limit &&
                    ReadAllOf(fd, read.bytes, limit);
    // Picked before close, which may change errno. If fstat failed, info is still zeroed, so the
    // size test is false and errno is used.
    const int readError = static_cast<std::size_t>(info.st_size) > limit ? EFBIG : errno;
    close(fd);
    if (!ok) {
        error = readError == EFBIG ? "too long" : std::strerror(readError);
        return std::nullopt;
    }
    read.device = info.st_dev;
    read.inode = info.st_ino;
    read.modified = info.st_mtim;
    return read;
}

Recheck RecheckRead(const std::string& path, const std::string& newPath, ReadBefore& read, std::string& why) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        why = errno == ENOENT ? "removed while the run wrote" : std::string("cannot be read again: ") + std::strerror(errno);
        return Recheck::Changed;
    }
    struct stat info {};
    std::string now;
    // Starts as Changed, so a branch below that only sets why reports a change; the others must
    // set result themselves.
    Recheck result = Recheck::Changed;
    if (fstat(fd, &info) != 0) {
        why = std::string("cannot be read again: ") + std::strerror(errno);
    } else if (info.st_dev != read.device || info.st_ino != read.inode) {
        why = "replaced by another file while the run wrote";
    } else if (static_cast<std::size_t>(info.st_size) == read.bytes.size() && SameTime(info.st_mtim, read.modified)) {
        // Same size and same time to the nanosecond: the content is taken as unchanged without
        // reading it again.
        result = Recheck::Unchanged;
    } else if (!ReadAllOf(fd, now, std::size_t{1} << 40)) {
        why = std::string("cannot be read again: ") + std::strerror(errno);
    } else if (now.size() < read.bytes.size() || now.compare(0, read.bytes.size(), read.bytes) != 0) {
        // The old bytes must still be the exact beginning of the file; a shorter file or one
        // differing byte among them rules out a plain append.
        why = "rewritten while the run wrote, not only appended to";
    } else if (now.size() == read.bytes.size()) {
        read.modified = info.st_mtim;  // touched, not changed
        result = Recheck::Unchanged;
    } else if (!read.carriesAppends) {
        why = "appended to while the run wrote";
    } else if (!AppendTo(newPath, std::string_view(now).substr(read.bytes.size()), why)) {
        why = "appended to while the run wrote, and the new bytes cannot be carried: " + why;
    } else {
        // With 100 bytes read and 130 found, the last 30 were appended to newPath and the record
        // now holds 130, so another check carries only what comes later. The time was taken before
        // the bytes, so a write during the read shows up next time.
        read.bytes = std::move(now);
        read.modified = info.st_mtim;
        result = Recheck::Appended;
    }
    close(fd);
    return result;
}

}  // namespace series
