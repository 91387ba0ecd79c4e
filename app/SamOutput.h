#pragma once
// The files of the --sam localities, planned before any is written: the
// folders DIR and DIR/SITE made where missing, every target inspected,
// and the text of each file made, with the measurements of a sample file
// that is there already.

#include "files/OutputPlan.h"
#include "files/StandardStreams.h"
#include "magic/SamLocality.h"

#include <optional>
#include <string>
#include <vector>

namespace series {

struct SamFile {
    PlannedOutput planned;
    std::string text;
    // The file there before, as read: looked at again before it is
    // replaced (a sample file's appended measurements carried).
    std::optional<ReadBefore> before;
};

struct SamPlan {
    std::vector<std::string> madeFolders;  // in the order made
    std::vector<SamFile> files;
    std::vector<std::string> leftAsTheyWere;  // sample files not understood, each a message
};

// Throws FileError: a folder that cannot be made or is no folder (a link
// is none: nothing is written outside DIR), a target that is a link or no
// regular file, a file that cannot be read. Folders made before the error
// are removed again. A sample file whose line 2 is no orientation line is
// not planned: it is named in leftAsTheyWere.
SamPlan PlanLocalities(const std::string& folder, const magic::SamLocalities& localities,
                       const RunStreams& streams);

// The folders made, removed again where they are still empty (last first).
void RemoveMadeFolders(const std::vector<std::string>& folders);

}  // namespace series
