#pragma once
// The standard descriptors as a Unix tool finds them, and the streams a run
// writes to.

#include <cstdio>

namespace series {

// The streams of a run: its standard input, output and error, or others a
// caller (a test, the window) gives it.
struct RunStreams {
    std::FILE* in = stdin;
    std::FILE* out = stdout;
    std::FILE* err = stderr;
};

// Descriptors 0, 1 and 2 that the caller closed are opened on /dev/null,
// before anything else opens a file that would otherwise take their
// numbers: an output opened as descriptor 2 would get the messages. Call
// first thing in main.
void OpenClosedStandardDescriptors();

}  // namespace series
