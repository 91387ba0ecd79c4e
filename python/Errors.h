#pragma once
// What the module raises: a usage error of the command line built from the
// keywords becomes ValueError, a file that cannot be read or written
// OSError, an interruption KeyboardInterrupt. Nothing else leaves C++.

#include <pybind11/pybind11.h>

#include <chrono>

namespace umbrant_python {

void RegisterErrors(pybind11::module_& module);

// Raised inside a run that saw Ctrl+C; the Python error is already set.
struct Interrupted {};

// Takes the GIL and asks Python whether a signal came (Ctrl+C). Call every
// few thousand rows from code that released the GIL.
bool SignalArrived();

// SignalArrived at most every 20 ms, for a run that asks after every record.
class SignalProbe {
public:
    bool operator()();

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

}  // namespace umbrant_python
