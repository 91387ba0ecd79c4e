#include "series/TimeZones.h"

#include "series/CivilDays.h"
#include "series/NumberText.h"

#include <QByteArray>
#include <QDateTime>

#include <cmath>

namespace series {
namespace {

bool IsUpperLetters(std::string_view text) {
    for (const char c : text) {
        if (c < 'A' || c > 'Z') {
            return false;
        }
    }
    return !text.empty();
}

// Seconds since 1970 of the local date and time read as if it were UTC.
std::int64_t LocalSeconds(const CalendarDate& date, const convert::ClockTime& clock) {
    return DaysFromCivil(date.year, date.month, date.day) * 86400 + clock.hour * 3600 +
           clock.minute * 60 + clock.second;
}

int OffsetAtUtc(const QTimeZone& zone, std::int64_t utcSeconds) {
    return zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(utcSeconds, QTimeZone::utc()));
}

}  // namespace

ZoneLookup LookUpZone(std::string_view typed) {
    ZoneLookup lookup;
    const std::string_view name = TrimmedBlanks(typed);
    // Abbreviations name several zones each (CST is in America and in
    // China); the database keeps a few as names, but a reading cannot trust them.
    if (IsUpperLetters(name) && name.size() <= 5 && name != "UTC" && name != "GMT") {
        lookup.problem = "an abbreviation, which names no one zone: give a zone name such as "
                         "Europe/Berlin or America/Los_Angeles";
        return lookup;
    }
    const QByteArray id(name.data(), static_cast<qsizetype>(name.size()));
    // The database's links (US/Pacific, Asia/Calcutta) are not among the
    // names it lists, but open as the zones they link to; a name is never
    // a path out of the database.
    if (name.empty() || name.front() == '/' || name.find("..") != std::string_view::npos ||
        (!QTimeZone::isTimeZoneIdAvailable(id) && !QTimeZone(id).isValid())) {
        lookup.problem = "no such time zone in the system's database";
        return lookup;
    }
    lookup.zone = QTimeZone(id);
    if (!lookup.zone->isValid()) {
        lookup.zone.reset();
        lookup.problem = "no such time zone in the system's database";
    }
    return lookup;
}

LocalOffset OffsetAt(const QTimeZone& zone, const CalendarDate& date, const convert::ClockTime& clock) {
    const std::int64_t local = LocalSeconds(date, clock);
    // The offsets a day before and after; a reading of one of them is right
    // when the zone has that offset at the moment it gives.
    const int before = OffsetAtUtc(zone, local - 86400);
    const int after = OffsetAtUtc(zone, local + 86400);
    const auto fits = [&](int offset) { return OffsetAtUtc(zone, local - offset) == offset; };
    LocalOffset result;
    const bool beforeFits = fits(before);
    const bool afterFits = before != after && fits(after);
    int offset = before;
    if (beforeFits && afterFits) {
        result.change = LocalOffset::Change::Repeated;
    } else if (!beforeFits && afterFits) {
        offset = after;
    } else if (!beforeFits) {
        result.change = LocalOffset::Change::Skipped;
    }
    result.utcOffsetHours = offset / 3600.0;
    return result;
}

std::string ChangeNote(const LocalOffset& offset) {
    switch (offset.change) {
    case LocalOffset::Change::Skipped:
        return "time skipped at the change to daylight saving: read as " + OffsetText(offset.utcOffsetHours);
    case LocalOffset::Change::Repeated:
        return "time repeated at the change from daylight saving: read as " +
               OffsetText(offset.utcOffsetHours);
    case LocalOffset::Change::None:
        break;
    }
    return {};
}

const ZoneLookup& ZoneCache::Find(std::string_view name) {
    if (!looked_ || name != name_) {
        name_.assign(name);
        lookup_ = LookUpZone(name);
        looked_ = true;
        dayOffset_.reset();
    }
    return lookup_;
}

LocalOffset ZoneCache::OffsetAt(const CalendarDate& date, const convert::ClockTime& clock) {
    const QTimeZone& zone = *lookup_.zone;
    const std::int64_t day = DaysFromCivil(date.year, date.month, date.day);
    if (day != day_ || !dayOffset_) {
        // One offset for the whole local day when no change falls from two
        // days before it to three after.
        day_ = day;
        dayOffset_.reset();
        const std::int64_t start = (day - 2) * 86400;
        const QTimeZone::OffsetData next =
            zone.nextTransition(QDateTime::fromSecsSinceEpoch(start, QTimeZone::utc()));
        if (!next.atUtc.isValid() || next.atUtc.toSecsSinceEpoch() > start + 5 * 86400) {
            dayOffset_ = OffsetAtUtc(zone, start);
        }
    }
    if (dayOffset_ && clock.hour < 24) {
        return LocalOffset{*dayOffset_ / 3600.0, LocalOffset::Change::None};
    }
    return series::OffsetAt(zone, date, clock);
}

}  // namespace series
