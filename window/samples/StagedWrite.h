#pragma once
// Files with options of their own written to one folder as the commands
// the window shows write them, one run after another, all or none: the
// runs write in turn into a copy of what the folder holds for them (a
// hidden folder inside it), and only when every run has written do their
// files take their places in the folder.

#include "window/samples/SamplesData.h"

namespace samples {

using WriteFunction =
    std::function<WriteOutcome(const QStringList& files, const SampleOptions& options, const QString& folder, bool sam)>;

WriteOutcome WriteGroups(const WriteFunction& write, const std::vector<FileGroup>& groups, const QString& folder, bool sam);

}  // namespace samples
