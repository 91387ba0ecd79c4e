#pragma once
// What a remark in brackets after a header name says of the column's
// values ("longitude (W)", "Latitude [S]", "time (UTC)", "Date (dd/mm/yyyy)"):
// a direction that gives the sign, a zone, a date order, or only a unit.

#include "series/Columns.h"
#include "series/DateForms.h"

#include <optional>
#include <string>
#include <string_view>

namespace series {

// The text inside a trailing "(...)" or "[...]" of a header, blanks
// around it trimmed; empty when there is none.
std::string RemarkOf(std::string_view header);

struct HeaderRemark {
    enum class Meaning {
        Nothing,    // none, a unit (deg, degrees, °), or what the values are anyway (E, N, local)
        Negated,    // the values count west or south: their sign is turned
        Utc,        // the times are UTC (or UTC plus offsetHours)
        DateOrder,  // the dates are written in dateFormat's order
        Unknown,    // not understood: it could change the sign, the zone or the order
    };
    Meaning meaning = Meaning::Nothing;
    double offsetHours = 0;                        // for Utc: local = UTC + this
    std::optional<NumericDateFormat> dateFormat;  // for DateOrder
};

// What the remark of a header says of the column it heads. Longitude and
// latitude: a direction (W, West, Oeste, Ouest, Süd, 西, ...; S for
// south, N and E for the way the values count anyway), with "positive" or
// "negative" beside it. Time and timestamp: UTC, GMT, Z or UTC+2, or local
// time; a form like hh:mm. Date: an order in letters (dd/mm/yyyy, MM-DD-YY,
// jj/mm/aaaa, TT.MM.JJJJ). Hours to GMT and the UTC offset: hours (h,
// hours, hh:mm), nothing else. Any other column's remark is taken as a unit.
HeaderRemark ReadRemark(std::string_view header, Column column);

}  // namespace series
