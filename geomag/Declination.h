#pragma once

#include <optional>

#include "geomag/MainField.h"

namespace geomag {

// Decimal year of a moment in UTC: year + (day of year - 1 + hours / 24) / days in year.
//   month 1..12, day 1..31, utcHours 0..24
double DecimalYear(int year, int month, int day, double utcHours);

// Declination, degrees east of true north, of a field: atan2(east, north).
double DeclinationOf(const FieldComponents& field);

// IGRF-14 declination at a place and moment (decimal year), degrees east, in
// (-180, 180]; nothing outside 1900.0-2030.0 or at a pole.
std::optional<double> ModelDeclination(const GeodeticPlace& place, double year);

// The same answers as ModelDeclination, bit for bit, for many readings at a few
// places: the field of a place over one five-year interval is kept as a start and
// a rate, so a reading costs two products and an atan2 instead of a synthesis.
class DeclinationCache {
public:
    std::optional<double> At(const GeodeticPlace& place, double year);

private:
    struct Entry {
        GeodeticPlace place;
        int interval = -1;
        IntervalField field;
    };
    static constexpr int kEntries = 16;
    Entry entries_[kEntries];
    int used_ = 0;
    int next_ = 0;     // the entry replaced next once all are used
    int last_ = -1;    // the entry that answered last
};

}  // namespace geomag
