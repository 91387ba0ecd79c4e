#pragma once
// The reduction of one record: its texts read exactly as the window reads
// its fields, the solar chain of the window's calculation, the Sun's
// altitude, and a note naming every bad column or every warning.

#include "convert/FormatSettings.h"
#include "convert/PlainTexts.h"
#include "convert/Reading.h"
#include "series/CsvReader.h"
#include "series/Layout.h"
#include "series/MagneticModel.h"
#include "series/NumberText.h"
#include "series/TimeZones.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace series {

struct ReductionSettings {
    TextForms forms;                 // decimal separator, designators, date format
    double highSunDegrees = 70.0;    // warn above this altitude
    bool clockwiseDial = false;      // each shadow angle r read as 360 - r before anything else
};

struct RowResult {
    enum class Status {
        Reduced,    // an answer, perhaps with warnings in the note
        Bad,        // a column did not convert, or a real overflowed
        Malformed,  // not as many fields as the header
        NotAReading,  // a totals row or a remark: no time, and half the reading's fields empty
    };
    Status status = Status::Bad;
    convert::ReadingValues values;
    convert::ReadingSolution solution;
    double altitude = 0;  // degrees, geometric
    std::string note;     // items separated by "; "
    std::uint32_t badColumns = 0;  // bit (1 << column) for each column that did not convert
    // With a compass column: the bearing when the field has one, Y minus it
    // in (-180, 180], and the model's declination where the model has one.
    std::optional<double> compass;
    double declination = 0;  // degrees east
    std::optional<double> modelDeclination;

    bool IsBad(Column c) const { return (badColumns >> static_cast<int>(c)) & 1u; }
};

class RowReducer {
public:
    RowReducer(const Layout& layout, const ReductionSettings& settings);

    // Reduces record into result (whose strings are reused).
    void Reduce(const CsvRecord& record, RowResult& result);

    // The note of a record that was not reduced, as a message on standard
    // error gives it: every field's text escaped and cut (see Shown).
    std::string Message(const CsvRecord& record);

    // The warnings of a reduced reading, appended to note.
    void AppendWarnings(const convert::ReadingValues& values, double altitude,
                        std::string& note) const;

private:
    QStringView Utf16(std::string_view field);

    // The offset of the reading in the named zone (of --time-zone or the
    // time_zone column); a bad name is noted as a bad column. The offset
    // needs the date and time read.
    void CompareCompass(RowResult& result);

    void ZoneOffset(std::string_view zoneName, bool dateAndTimeRead, convert::ReadingValues& v,
                    RowResult& result);
    bool IsNoReading(const CsvRecord& record) const;

    Layout layout_;
    ReductionSettings settings_;
    convert::PlainTexts plain_;  // the common spellings, read without the window's conversions
    ZoneCache zones_;
    ModelDeclinations model_;
    std::string zoneNote_;  // a skipped or repeated local time, for the note
    std::string highSunWarning_;  // "Sun above 70 degrees: ..."
    std::optional<std::size_t> timeField_;  // the time's or the timestamp's field
    bool forMessage_ = false;  // field texts escaped and cut, for Message
    std::u16string scratch_;
    QString wide_;
};

// The forms a column takes, as said after its first bad value: "times are
// written 10.30.0, 10:30, 10:30:00 or 10:30:00 AM".
std::string AcceptedForms(Column column, const TextForms& forms);

// Appends the Julian date as a UTC moment rounded to the second:
// YYYY-MM-DDTHH:MM:SSZ. Nothing for a date beyond any calendar (not finite,
// or past 1e15 days).
void AppendUtc(std::string& out, double julianDate);

// The same moment written at p, at most kMostUtcBytes; gives the end.
constexpr std::size_t kMostUtcBytes = 36;  // a sign, 19 digits of year, -MM-DDTHH:MM:SSZ
char* PutUtc(char* p, double julianDate);

// The moment AppendUtc writes, as seconds since 1970-01-01T00:00:00Z;
// none where it writes nothing or the seconds overflow 64 bits.
std::optional<std::int64_t> UtcSeconds(double julianDate);


}  // namespace series
