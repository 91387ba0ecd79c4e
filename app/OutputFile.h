#pragma once
// The files a run writes, whole or not at all: a regular file (or one not
// there yet) is written to a temporary file beside it, which replaces it
// only on Commit; anything else that is not replaced (a FIFO, a terminal,
// the null device, standard output by name) is written as it goes.

#include <sys/types.h>

#include <cstdio>
#include <optional>
#include <string>

namespace series {

// What a name stands for, to tell two names of one file: the device and
// inode of a file that is there, else the canonical path it would have.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string canonicalPath;

    bool SameAs(const FileIdentity& other) const;
};

// The identity of an open file (an input), when it is a regular file.
std::optional<FileIdentity> IdentityOfOpen(std::FILE* file);

struct OutputTarget {
    enum class Kind {
        Replace,  // a regular file, or none yet: replaced whole on Commit
        Direct,   // a FIFO, a terminal, the null device, /dev/stdout: written as it goes
    };
    std::string path;        // as given: bytes, whatever their encoding
    std::string writePath;   // the file to replace or open: links followed
    Kind kind = Kind::Replace;
    FileIdentity identity;
    mode_t mode = 0;         // of the file replaced; 0 for a new one
};

// What path names, and whether it can be written: a folder, a device other
// than a terminal or the null device, a file that cannot be written or a
// folder that takes no new file is refused (nullopt, with error set to a
// message that ends in the reason).
std::optional<OutputTarget> InspectOutput(const std::string& path, std::string& error);

class OutputFile {
public:
    explicit OutputFile(OutputTarget target) : target_(std::move(target)) {}
    ~OutputFile();  // uncommitted: the temporary file goes, the target stays as it was
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file, or opens the target to write directly.
    bool Open(std::string& error);
    std::FILE* Stream() const { return stream_; }

    // Everything written reaches the disk and the temporary file takes the
    // target's place; false with a message when anything failed.
    bool Commit(std::string& error);

    const OutputTarget& Target() const { return target_; }

private:
    OutputTarget target_;
    std::FILE* stream_ = nullptr;
    bool named_ = false;         // the temporary file has a name on disk
    std::string temporaryPath_;  // that name
    int slot_ = -1;              // of that name in the signal handler's list
};

// SIGINT, SIGTERM and SIGHUP remove the named temporary files and end the
// program with 128 + the signal (130, 143, 129); targets stay as they were.
void InstallInterruptCleanup();

}  // namespace series
