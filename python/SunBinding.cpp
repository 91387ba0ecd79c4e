// sun_position and declination over arrays: each point's UTC moment split
// into its civil date and clock time, then the window's solar chain (with
// hours to GMT 0) or the magnetic model, in one C++ loop without the GIL.

#include "python/Bindings.h"
#include "python/Errors.h"

#include "convert/Reading.h"
#include "series/CivilDays.h"
#include "series/MagneticModel.h"
#include "solar/SolarGeometry.h"

#include <pybind11/numpy.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace py = pybind11;

namespace umbrant_python {
namespace {

using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;
using Seconds = py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>;

// Both results hold this for a point without an answer, so one bad point doesn't fail the whole
// array.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::int64_t kNoMoment = std::numeric_limits<std::int64_t>::min();  // NaT
// 65536 points. A check costs a little, so a Ctrl+C may wait for up to this many points.
constexpr std::int64_t kPointsBetweenSignalChecks = 1 << 16;

// A point as the window's reading takes it: longitude east in [0, 360]
// (a longitude west, -180 to 0, counted on from 360), the UTC moment's date
// and whole seconds. False for a point outside the ranges or without a moment.
bool ReadingOf(double longitude, double latitude, std::int64_t seconds, convert::ReadingValues& values) {
    // The range test is written as a negated "inside", so a NaN coordinate, for which every
    // comparison is false, is refused as well.
    if (!(longitude >= -180.0 && longitude <= 360.0 && latitude >= -90.0 && latitude <= 90.0) ||
        seconds == kNoMoment) {
        return false;
    }
    // Floor division, so a moment before 1970 falls on the day that holds it. For -1 second: -((1
    // + 86399) / 86400) = -1 day, and the second of that day is -1 + 86400 = 86399, which is
    // 23:59:59 on 1969-12-31. Plain division would give day 0 and a negative clock time.
    const std::int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    const std::int64_t second = seconds - days * 86400;
    std::int64_t year = 0;
    int month = 0, day = 0;
    series::CivilFromDays(days, year, month, day);
    // A 64-bit count of seconds reaches years far beyond 32 bits; this bound keeps the cast of the
    // year below exact.
    if (year < -1000000 || year > 1000000) {
        return false;
    }
    values.longitude = longitude < 0.0 ? longitude + 360.0 : longitude;
    values.latitude = latitude;
    values.shadowAngle = 0.0;
    values.year = static_cast<std::int32_t>(year);
    values.month = month;
    values.day = day;
    values.clock.hour = static_cast<std::int32_t>(second / 3600);
    values.clock.minute = static_cast<std::int32_t>(second / 60 % 60);
    values.clock.second = static_cast<std::int32_t>(second % 60);
    // The clock time above is already UTC, so there is no zone left to take off.
    values.hoursToGmt = 0.0;
    return true;
}

// The loops index all three arrays with one count taken from the longitudes, so a shorter array
// would be read past its end. Python sees the exception as a ValueError.
void CheckSizes(const Doubles& longitude, const Doubles& latitude, const Seconds& utc) {
    if (longitude.size() != latitude.size() || longitude.size() != utc.size()) {
        throw std::invalid_argument("longitude, latitude and utc of different lengths");
    }
}

// Calls point(i) for every point without the GIL, looking for Ctrl+C now and then.
template <typename Point>
void EveryPoint(py::ssize_t count, Point point) {
    // The loop only notes the interruption. The throw waits until the block has closed and the GIL
    // is held again.
    bool interrupted = false;
    {
        py::gil_scoped_release released;
        for (py::ssize_t i = 0; i < count; ++i) {
            // The first check comes at i = 65535, so a shorter array never makes one.
            if (i % kPointsBetweenSignalChecks == kPointsBetweenSignalChecks - 1 && SignalArrived()) {
                interrupted = true;
                break;
            }
            // Runs without the GIL: point must not touch a Python object, only plain memory and
            // C++ values.
            point(i);
        }
    }
    if (interrupted) {
        throw Interrupted{};
    }
}

std::pair<py::array_t<double>, py::array_t<double>> SunPosition(const Doubles& longitude, const Doubles& latitude,
                                                                const Seconds& utc) {
    CheckSizes(longitude, latitude, utc);
    const py::ssize_t n = longitude.size();
    // Creating arrays needs the GIL, so the results and the raw pointers are made before
    // EveryPoint releases it. The argument types ask for contiguous C order, which lets one flat
    // index run over the data.
    py::array_t<double> azimuths(n), altitudes(n);
    const double* lon = longitude.data();
    const double* lat = latitude.data();
    const std::int64_t* seconds = utc.data();
    double* azimuth = azimuths.mutable_data();
    double* altitude = altitudes.mutable_data();
    EveryPoint(n, [&](py::ssize_t i) {
        convert::ReadingValues values;
        if (!ReadingOf(lon[i], lat[i], seconds[i], values)) {
            azimuth[i] = kNaN;
            altitude[i] = kNaN;
            return;
        }
        azimuth[i] = convert::SolveReading(values, altitude[i]).azimuth;
    });
    return {azimuths, altitudes};
}

py::array_t<double> Declination(const Doubles& longitude, const Doubles& latitude, const Seconds& utc) {
    CheckSizes(longitude, latitude, utc);
    const py::ssize_t n = longitude.size();
    py::array_t<double> declinations(n);
    const double* lon = longitude.data();
    const double* lat = latitude.data();
    const std::int64_t* seconds = utc.data();
    double* declination = declinations.mutable_data();
    // One model serves the whole loop, captured by reference; the loop runs on a single thread.
    series::ModelDeclinations model;
    EveryPoint(n, [&](py::ssize_t i) {
        convert::ReadingValues values;
        // Set first, so that both a refused point and a moment for which the model gives no value
        // leave NaN.
        declination[i] = kNaN;
        if (!ReadingOf(lon[i], lat[i], seconds[i], values)) {
            return;
        }
        double julianDate = 0.0;
        solar::JulianDate(values.year, values.month, values.day, values.clock.hour, values.clock.minute,
                          values.clock.second, 0.0, julianDate);
        // Takes the longitude from values, already brought to 0 to 360, not the caller's own.
        if (const auto d = model.At(values.latitude, values.longitude, julianDate)) {
            declination[i] = *d;
        }
    });
    return declinations;
}

}  // namespace

void RegisterSun(py::module_& module) {
    module.def("_sun_position", &SunPosition, py::arg("longitude"), py::arg("latitude"), py::arg("utc_seconds"));
    module.def("_declination", &Declination, py::arg("longitude"), py::arg("latitude"), py::arg("utc_seconds"));
}

}  // namespace umbrant_python
