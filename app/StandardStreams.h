#pragma once
// The standard descriptors as a Unix tool finds them.

namespace series {

// Descriptors 0, 1 and 2 that the caller closed are opened on /dev/null,
// before anything else opens a file that would otherwise take their
// numbers: an output opened as descriptor 2 would get the messages. Call
// first thing in main.
void OpenClosedStandardDescriptors();

}  // namespace series
