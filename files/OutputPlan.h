#pragma once
// The outputs of a run checked against each other, the inputs and standard
// output before anything is read or written.

#include "files/OutputFile.h"
#include "files/StandardStreams.h"

#include <optional>
#include <span>
#include <string>

namespace series {

struct PlannedOutput {
    std::string option;  // as messages name it: "--summary"
    OutputTarget target;
};

struct InputIdentity {
    std::string name;  // as messages name it
    std::optional<FileIdentity> identity;
};

// The target of an output option; throws FileError naming the option.
OutputTarget InspectNamedOutput(const std::string& option, const std::string& path);

// The folder of an option's outputs, made when missing; true when made
// here. Throws FileError for what is no folder; linkAllowed false: a
// symbolic link, even to a folder, too (what is written stays inside).
bool MakeOutputFolder(const std::string& option, const std::string& path, bool linkAllowed);

// Throws UsageError for standard output that is an input or an output to
// be replaced, an output that is an input, and two outputs that are one
// file; warns on streams.err of a target with other hard links.
void CheckOutputsApart(std::span<const PlannedOutput> outputs, std::span<const InputIdentity> inputs,
                       const RunStreams& streams);

}  // namespace series
