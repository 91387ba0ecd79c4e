#pragma once
// Time zones by their IANA names (Europe/Berlin), from the system's time
// zone database: the offset in force at a local date and time, daylight
// saving included.

#include "convert/TextConversions.h"
#include "series/DateForms.h"

#include <QTimeZone>

#include <optional>
#include <string>
#include <string_view>

namespace series {

// The zone of a name, or why there is none: an abbreviation (PDT, CET),
// which names no one zone, or a name the database does not know.
struct ZoneLookup {
    std::optional<QTimeZone> zone;
    std::string problem;  // "an abbreviation: give a zone name such as Europe/Berlin"
};
ZoneLookup LookUpZone(std::string_view name);

struct LocalOffset {
    enum class Change {
        None,
        Skipped,   // the clock jumped over this time
        Repeated,  // the clock went through this time twice
    };
    double utcOffsetHours = 0;  // local = UTC + offset
    Change change = Change::None;
};

// The offset of the zone at a local date and time. A time the clock
// skipped or went through twice gets the offset in force before the change.
LocalOffset OffsetAt(const QTimeZone& zone, const CalendarDate& date, const convert::ClockTime& clock);

// The note for a skipped or repeated time: "time repeated at the change
// from daylight saving: read as -07:00".
std::string ChangeNote(const LocalOffset& offset);

// The zones of a column of names: each name looked up once while it
// repeats, and the offset of a local day kept while no change falls near it.
class ZoneCache {
public:
    // The zone of the name, or why there is none; it stays the current zone.
    const ZoneLookup& Find(std::string_view name);

    // OffsetAt for the zone last found, which must have been found.
    LocalOffset OffsetAt(const CalendarDate& date, const convert::ClockTime& clock);

private:
    std::string name_;
    ZoneLookup lookup_;
    bool looked_ = false;
    std::int64_t day_ = 0;             // the local day whose offset is kept
    std::optional<int> dayOffset_;     // seconds; no change within a day of it
};

}  // namespace series
