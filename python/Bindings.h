#pragma once
// The parts of the module, each registering its functions.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

namespace umbrant_python {

void RegisterSun(pybind11::module_& module);
void RegisterReduce(pybind11::module_& module);
void RegisterRuns(pybind11::module_& module);

}  // namespace umbrant_python
