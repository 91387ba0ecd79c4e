#pragma once
// The standard descriptors as a Unix tool finds them, and the streams a run
// writes to.

#include <cstdio>
#include <functional>

namespace series {

// The streams of a run: its standard input, output and error, or others a
// caller (a test, the window) gives it.
struct RunStreams {
    std::FILE* in = stdin;
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    // Asked now and then during a long run and once more just before the
    // outputs take their place: true ends the run there (RunInterrupted),
    // every output left as it was. None: the run goes on to its end.
    std::function<bool()> interrupted;
};

// Thrown where a run's caller asked it to stop (RunStreams::interrupted).
struct RunInterrupted {};

// Throws RunInterrupted when the caller asks the run to stop.
inline void StopIfInterrupted(const RunStreams& streams) {
    if (streams.interrupted && streams.interrupted()) {
        throw RunInterrupted{};
    }
}

// The exit status of an interrupted run, as a shell gives a command ended by Ctrl+C.
constexpr int kInterruptedStatus = 130;

// Descriptors 0, 1 and 2 that the caller closed are opened on /dev/null,
// before anything else opens a file that would otherwise take their
// numbers: an output opened as descriptor 2 would get the messages. Call
// first thing in main.
void OpenClosedStandardDescriptors();

}  // namespace series
