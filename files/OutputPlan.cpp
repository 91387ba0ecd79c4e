/*
 * Settles where a run's outputs go and refuses plans in which one file would serve two purposes.
 * Folders and targets are looked at one option at a time, and a failure there is a FileError
 * naming the option. The finished list then goes to CheckOutputsApart, which compares files by
 * identity rather than by the spelling of their paths and throws UsageError at the first clash.
 */
#include "files/OutputPlan.h"

#include "series/RunErrors.h"
#include "series/SafeText.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

namespace series {

bool MakeOutputFolder(const std::string& option, const std::string& path, bool linkAllowed) {
    struct stat info {};
    // stat follows a link and lstat does not, so the symbolic link test below can only hold when
    // linkAllowed is false.
    if ((linkAllowed ? stat(path.c_str(), &info) : lstat(path.c_str(), &info)) == 0) {
        if (S_ISLNK(info.st_mode)) {
            throw FileError(option + " " + Shown(path) + ": a symbolic link: nothing is written outside the " +
                            option + " folder");
        }
        if (!S_ISDIR(info.st_mode)) {
            throw FileError(option + " " + Shown(path) + ": not a folder");
        }
        return false;
    }
    // Reached whenever the lookup failed, not only for a missing folder, so the reason reported is
    // mkdir's own. Only the last folder of the path is made: a missing parent is an error.
    if (mkdir(path.c_str(), 0777) != 0) {
        throw FileError(option + " " + Shown(path) + ": cannot be made: " + std::strerror(errno));
    }
    return true;
}

OutputTarget InspectNamedOutput(const std::string& option, const std::string& path) {
    std::string error;
    std::optional<OutputTarget> target = InspectOutput(path, error);
    if (!target) {
        throw FileError(option + " " + Shown(path) + ": " + error);
    }
    return *target;
}

namespace {

// Equal for two identities exactly when FileIdentity::SameAs holds.
std::string IdentityKey(const FileIdentity& identity) {
    // Device 5 with inode 77 gives "d5:77". The colon keeps device 1, inode 23 apart from device
    // 12, inode 3, and the first letter keeps a path from ever equalling a device and inode pair.
    return identity.exists ? "d" + std::to_string(identity.device) + ":" + std::to_string(identity.inode)
                           : "p" + identity.canonicalPath;
}

}  // namespace

void CheckOutputsApart(std::span<const PlannedOutput> outputs, std::span<const InputIdentity> inputs,
                       const RunStreams& streams) {
    const std::optional<FileIdentity> standardOutput = IdentityOfStandardOutput(streams.out);
    for (const InputIdentity& input : inputs) {
        if (standardOutput && input.identity && input.identity->SameAs(*standardOutput)) {
            throw UsageError("standard output is the input " + input.name +
                             ": it would be read back as it is written");
        }
    }
    std::unordered_map<std::string, std::size_t> replacedBefore;  // identity key to the first output of it
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const PlannedOutput& o = outputs[i];
        const std::string named = o.option + " " + Shown(o.target.path);
        const bool replaced = o.target.kind == OutputTarget::Kind::Replace;
        // Only a replaced target clashes here; a target that is standard output itself is written
        // through the same descriptor and passes.
        if (standardOutput && replaced && o.target.identity.SameAs(*standardOutput)) {
            throw UsageError("standard output is " + named + ": one of them would be lost");
        }
        if (o.target.links > 1) {
            std::fprintf(streams.err, "umbrant-series: %s has %ju hard links: the other names keep the old content\n",
                         Shown(o.target.path).c_str(), static_cast<std::uintmax_t>(o.target.links));
        }
        // Checked for outputs of every kind, since one written directly would change the input
        // just as well.
        for (const InputIdentity& input : inputs) {
            if (input.identity && input.identity->SameAs(o.target.identity)) {
                throw UsageError(named + " is the input " + input.name + ": it would be overwritten while it is read");
            }
        }
        // An earlier replaced output of the same identity (a locality has
        // thousands of files: looked up, not compared pair by pair).
        const std::string key = IdentityKey(o.target.identity);
        if (const auto earlier = replacedBefore.find(key); earlier != replacedBefore.end()) {
            const PlannedOutput& first = outputs[earlier->second];
            throw UsageError(first.option + " " + Shown(first.target.path) + " and " + named + " are the same file");
        }
        if (replaced) {
            // Only replaced outputs are entered, so two options may both name the null device.
            // try_emplace keeps the first index for a key, which is the output the message names
            // first.
            replacedBefore.try_emplace(key, i);
        }
    }
}

}  // namespace series
