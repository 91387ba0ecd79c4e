/*
 * Turns a place and a UTC moment into a magnetic declination through the IGRF main field.
 * ModelDeclination and DeclinationCache::At both refuse what Answerable rejects, take the field
 * over the year's interval as a start and a rate, and pass it to DeclinationAt. The cache keeps
 * that field per place and interval, so further years in the same interval skip FieldOverInterval.
 */
#include "geomag/Declination.h"

#include <cmath>
#include <numbers>

namespace geomag {

namespace {

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DayOfYear(int year, int month, int day)
{
    static constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    // The leap day counts only after February: 1 March 2024 gives 59 + 1 + 1 = 61.
    return kDaysBefore[month - 1] + day + (month > 2 && IsLeapYear(year) ? 1 : 0);
}

bool SamePlace(const GeodeticPlace& a, const GeodeticPlace& b)
{
    return a.latitudeDeg == b.latitudeDeg && a.longitudeDeg == b.longitudeDeg
           && a.heightKm == b.heightKm;
}

bool Answerable(const GeodeticPlace& place, double year)
{
    // A NaN year or latitude fails its comparison, so it is refused here as well.
    return InIgrfSpan(year) && std::fabs(place.latitudeDeg) < 90.0
           && std::isfinite(place.longitudeDeg) && std::isfinite(place.heightKm);
}

double DeclinationAt(const IntervalField& f, double year)
{
    const double dt = year - f.startYear;
    return DeclinationOf({f.start.north + dt * f.rate.north, f.start.east + dt * f.rate.east, 0.0});
}

}  // namespace

double DecimalYear(int year, int month, int day, double utcHours)
{
    const double days = IsLeapYear(year) ? 366.0 : 365.0;
    return year + (DayOfYear(year, month, day) - 1 + utcHours / 24.0) / days;
}

double DeclinationOf(const FieldComponents& field)
{
    const double d = std::atan2(field.east, field.north) * 180.0 / std::numbers::pi;
    // An east of -0.0 with a negative north makes atan2 return -pi; folding that onto 180 gives
    // due south a single value.
    return d == -180.0 ? 180.0 : d;
}

std::optional<double> ModelDeclination(const GeodeticPlace& place, double year)
{
    if (!Answerable(place, year))
        return std::nullopt;
    return DeclinationAt(FieldOverInterval(place, IgrfInterval(year)), year);
}

std::optional<double> DeclinationCache::At(const GeodeticPlace& place, double year)
{
    if (!Answerable(place, year))
        return std::nullopt;
    const int interval = IgrfInterval(year);
    const auto matches = [&](const Entry& e) { return e.interval == interval && SamePlace(e.place, place); };
    if (last_ >= 0 && matches(entries_[last_]))
        return DeclinationAt(entries_[last_].field, year);
    for (int i = 0; i < used_; ++i) {
        if (matches(entries_[i])) {
            last_ = i;
            return DeclinationAt(entries_[i].field, year);
        }
    }
    int slot = 0;
    if (used_ < kEntries) {
        slot = used_++;
    } else {
        // Hits leave next_ alone, so a full cache drops its oldest entry, however often that entry
        // was used.
        slot = next_;
        next_ = (next_ + 1) % kEntries;
    }
    entries_[slot] = Entry{place, interval, FieldOverInterval(place, interval)};
    last_ = slot;
    return DeclinationAt(entries_[slot].field, year);
}

}  // namespace geomag
