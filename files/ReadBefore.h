#pragma once
// A file that a run replaces while another program may be appending to it
// (a sample file the magnetometer's software writes each measurement to):
// what the run read of it, so that just before the new file takes its
// place the bytes appended since are carried into the new file too, and
// any other change is seen.

#include <sys/types.h>

#include <ctime>
#include <optional>
#include <string>

namespace series {

struct ReadBefore {
    std::string bytes;  // every byte read, appended ones added as they are carried
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};  // as it stood before the bytes were read
    // true: the new file ends with the old one's bytes after its head, so
    // bytes appended to the old one belong at the end of the new one too.
    // false: any change at all is a change.
    bool carriesAppends = false;
    // Not empty: the file cannot be left as it was while the others take
    // their places (it must change with them); a change but for appends then
    // fails the whole commit, every output as it was, and this says why.
    std::string cannotBeLeft;
};

// The regular file at path read whole (a link or anything else is refused
// by the caller first). nullopt with the reason in error; error "too long"
// past limit bytes.
std::optional<ReadBefore> ReadWhole(const std::string& path, std::size_t limit, std::string& error);

enum class Recheck {
    Unchanged,  // as read (or only touched)
    Appended,   // grown: the new bytes appended to newPath and to read.bytes
    Changed,    // another file, shorter, rewritten, or appended to where nothing may be: why says which
};

// The file at path looked at again against read. Bytes appended since are
// appended to the file at newPath (written out to the disk) when read
// carries appends.
Recheck RecheckRead(const std::string& path, const std::string& newPath, ReadBefore& read, std::string& why);

}  // namespace series
