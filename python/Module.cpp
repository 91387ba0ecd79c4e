// The module umbrant._umbrant: the C++ core for the Python package umbrant.

#include "python/Bindings.h"
#include "python/Errors.h"

PYBIND11_MODULE(_umbrant, module) {
    module.doc() = "The C++ core of umbrant: the Sun, the reduction of readings and the runs of umbrant-series.";
    umbrant_python::RegisterErrors(module);
    umbrant_python::RegisterSun(module);
    umbrant_python::RegisterReduce(module);
    umbrant_python::RegisterRuns(module);
}
