#pragma once
// The columns a series file may have, found by their header names.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace series {

enum class Column {
    Longitude,
    Latitude,
    ShadowAngle,
    Time,
    Year,
    Month,
    Day,
    Date,
    HoursToGmt,
    UtcOffset,
    Timestamp,
    TimeZone,
    Series,
    Compass,  // the magnetic bearing of the same line, degrees
};
inline constexpr int kColumnCount = 14;

// The canonical name: "shadow_angle", "hours_to_gmt", ...
std::string_view CanonicalName(Column column);

// The other names a column is found by ("lon", "long", "lng" for longitude).
std::span<const std::string_view> OtherNames(Column column);

// The key a header name is matched by: letter case, accents and full-width
// forms and blanks around the name ignored, "-", "_" and blanks inside it
// alike, and a trailing remark in brackets or parentheses and a trailing
// "." dropped ("Shadow angle (deg)", "Longitude [E]", "Long.", "LÄNGE").
std::string MatchKey(std::string_view headerName);

// The columns a header name could stand for: its canonical name, one of
// its other names, or a name in another language (series/HeaderNames.cpp),
// matched by MatchKey. More than one: the name is ambiguous.
std::span<const Column> CandidateColumns(std::string_view headerName);

// The one known column a header name stands for, if any.
std::optional<Column> KnownColumn(std::string_view headerName);

// A header of a known name and a generic word of the same language
// ("Shadow azimuth", "影子方位角", "Schattenwert", "ángulo de sombra"), or
// of a date name and a time name joined ("날짜/시간", "Datum/Uhrzeit"): the
// columns it could stand for; empty when the header is a name itself or
// no such compound. A generic word alone is none.
std::vector<Column> CompoundColumns(std::string_view headerName);

// The match key of a name of the column that the header holds inside it
// ("影子" in "影子读数 X"), the longest; else of a name it misspells by at
// most two letters ("lattitude"); nothing when neither.
std::optional<std::string> NameInside(std::string_view headerName, Column column);

// The answer columns of a file reduced before: azimuth, altitude, y, utc,
// with a compass column declination and model_declination, and note, side
// by side in that order, each name with the same prefix: none, or the
// "umbrant_" (or "umbrant_N_") a run gives them beside a user's column of
// an answer's name. Only the whole set counts; a lone "azimuth", "y",
// "utc" or "note" is a user's column.
struct PreviousAnswers {
    int first = -1;              // the field of its azimuth; -1 when none
    bool declinations = false;   // it has the compass answers
    std::string prefix;          // "", "umbrant_", "umbrant_2_", ...
    int Count() const { return first < 0 ? 0 : declinations ? 7 : 5; }
    bool Holds(int field) const { return first >= 0 && field >= first && field < first + Count(); }
};
// The last such set in the header.
PreviousAnswers FindPreviousAnswers(const std::vector<std::string>& header);

// The field of a file reduced before that holds the answer "utc" (the
// moment), or -1. Any other field named UTC is the user's.
int PreviousAnswerUtc(const std::vector<std::string>& header);

}  // namespace series
