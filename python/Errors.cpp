/*
 * Carries errors from C++ to Python and signals from Python into long runs.
 */
#include "python/Errors.h"

#include "series/RunErrors.h"

namespace py = pybind11;

namespace umbrant_python {

void RegisterErrors(py::module_& module) {
    (void)module;
    // A type not caught here leaves the translator, and pybind11 tries its others.
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown) {
                std::rethrow_exception(thrown);
            }
        } catch (const series::UsageError& error) {
            PyErr_SetString(PyExc_ValueError, error.what());
        } catch (const series::FileError& error) {
            PyErr_SetString(PyExc_OSError, error.what());
        } catch (const Interrupted&) {
            // An exception raised by a signal handler is kept, not replaced.
            if (!PyErr_Occurred()) {
                PyErr_SetNone(PyExc_KeyboardInterrupt);
            }
        }
    });
}

bool SignalArrived() {
    py::gil_scoped_acquire gil;
    return PyErr_CheckSignals() != 0;
}

bool SignalProbe::operator()() {
    const auto now = std::chrono::steady_clock::now();
    // Spares most calls the GIL; the first 20 ms after construction also answer false.
    if (now - last_ < std::chrono::milliseconds(20)) {
        return false;
    }
    last_ = now;
    return SignalArrived();
}

}  // namespace umbrant_python
