#pragma once
// The files a run writes, whole or not at all: a regular file (or one not
// there yet) is written to a temporary file beside it, which replaces it
// only on Commit; anything else that is not replaced (a FIFO, a terminal,
// the null device, standard output by name) is written as it goes.

#include "files/ReadBefore.h"

#include <sys/types.h>

#include <cstdio>
#include <optional>
#include <span>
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
        Replace,         // a regular file, or none yet: replaced whole on Commit
        Direct,          // a FIFO, a terminal, the null device, another descriptor: written as it goes
        StandardOutput,  // -, /dev/stdout, /dev/fd/1: descriptor 1 itself, as it goes
    };
    std::string path;        // as given: bytes, whatever their encoding
    std::string writePath;   // the file to replace or open: links followed
    Kind kind = Kind::Replace;
    FileIdentity identity;
    // Of the file replaced: its permission bits (never setuid, setgid or
    // sticky: the new file is another file), owner, group and links.
    bool replaces = false;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    nlink_t links = 0;
};

// What path names, and whether it can be written: a folder, a device other
// than a terminal or the null device, a file that cannot be written, a
// folder that takes no new file, or a file that belongs to another user in
// a sticky folder (it could not be renamed over) is refused (nullopt, with
// error set to a message that ends in the reason).
std::optional<OutputTarget> InspectOutput(const std::string& path, std::string& error);

// The identity of standard output, when it is a regular file.
std::optional<FileIdentity> IdentityOfStandardOutput(std::FILE* out);

class OutputFile {
public:
    explicit OutputFile(OutputTarget target) : target_(std::move(target)) {}
    ~OutputFile();  // uncommitted: the temporary file goes, the target stays as it was
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file (the replaced file's owner, group and
    // permission bits where the program may set them), or opens the target
    // to write directly; standardOutput is the stream of descriptor 1.
    bool Open(std::string& error, std::FILE* standardOutput = stdout);
    std::FILE* Stream() const { return stream_; }

    // Writes out what the stream holds, names the temporary file beside the
    // target and closes the stream, so that a run of many outputs holds no
    // descriptor for each; CommitAll then only exchanges it.
    bool Finish(std::string& error);

    // Commit of this file alone: CommitAll({this}).
    bool Commit(std::string& error);

    const OutputTarget& Target() const { return target_; }

    // The target as the run read it, looked at again just before it is
    // replaced: bytes appended since are carried (when read carries
    // appends), and a target changed otherwise is left as it was while the
    // rest of the run goes through.
    void WatchTarget(ReadBefore read) { readBefore_ = std::move(read); }
    // Why the target was left as it was by CommitAll; empty when it was not.
    const std::string& LeftAsItWas() const { return leftAsItWas_; }

private:
    friend bool CommitAll(std::span<OutputFile* const> files, std::string& error, std::size_t& failed);
    // Everything written reaches the disk and the temporary file has a name
    // beside the target.
    bool Prepare(std::string& error);
    void Close();
    // Before the exchange: false (and leftAsItWas_ set) when the target
    // changed but for appends, which are carried into the temporary file.
    bool TargetStillAsRead();
    // After the exchange: bytes appended to the old file at the last moment
    // carried into the new one.
    void CarryLateAppends();

    OutputTarget target_;
    std::FILE* stream_ = nullptr;
    bool ownsStream_ = true;     // not standard output's
    bool named_ = false;         // the temporary file has a name on disk
    std::string temporaryPath_;  // that name
    int slot_ = -1;              // of that name in the signal handler's list
    std::optional<ReadBefore> readBefore_;
    std::string leftAsItWas_;
};

// Commits the outputs of a run all or none: each is written out and given
// a name beside its target, then each takes its target's place by an
// exchange of the two names (renameat2 RENAME_EXCHANGE, or a plain rename
// where the filesystem has no exchange), with signals held; when one
// fails, those already exchanged are exchanged back and every target keeps
// its bytes. false when anything failed, with the reason in error and the
// file it failed on in failed. Files written directly are only flushed. A
// watched target that changed since it was read is left as it was (its
// LeftAsItWas says why), and the others still take their places; unless it
// cannot be left (ReadBefore::cannotBeLeft): then the commit fails.
bool CommitAll(std::span<OutputFile* const> files, std::string& error, std::size_t& failed);

// SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ, SIGALRM, SIGUSR1 and SIGUSR2
// remove the named temporary files, then end the program by the same
// signal (the shell reports 130, 143, 129, ...); targets stay as they were.
// A signal ignored when the program started stays ignored.
void InstallInterruptCleanup();

// Room for the names of this many temporary files in the signal handler's
// list (eight without it); before a run of more outputs opens them.
void ReserveCleanupSlots(std::size_t files);

}  // namespace series
