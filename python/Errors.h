#pragma once
// What the module raises: a usage error of the command line built from the
// keywords becomes ValueError, a file that cannot be read or written
// OSError, an interruption KeyboardInterrupt. Nothing else leaves C++.

#include <pybind11/pybind11.h>

namespace umbrant_python {

void RegisterErrors(pybind11::module_& module);

// Raised inside a run that saw Ctrl+C; the Python error is already set.
struct Interrupted {};

// Takes the GIL and asks Python whether a signal came (Ctrl+C). Call every
// few thousand rows from code that released the GIL.
bool SignalArrived();

}  // namespace umbrant_python
