#pragma once
// The reduction of one record: its texts read exactly as the window reads
// its fields, the solar chain of the window's calculation, the Sun's
// altitude, and a note naming every bad column or every warning.

#include "convert/FormatSettings.h"
#include "convert/Reading.h"
#include "series/CsvReader.h"
#include "series/Layout.h"
#include "series/NumberText.h"

#include <string>

namespace series {

struct ReductionSettings {
    convert::FormatSettings format;  // decimal separator and designators
    double highSunDegrees = 70.0;    // warn above this altitude
};

struct RowResult {
    enum class Status {
        Reduced,    // an answer, perhaps with warnings in the note
        Bad,        // a column did not convert, or a real overflowed
        Malformed,  // not as many fields as the header
    };
    Status status = Status::Bad;
    convert::ReadingValues values;
    convert::ReadingSolution solution;
    double altitude = 0;  // degrees, geometric
    std::string note;     // items separated by "; "
};

class RowReducer {
public:
    RowReducer(const Layout& layout, const ReductionSettings& settings);

    // Reduces record into result (whose strings are reused).
    void Reduce(const CsvRecord& record, RowResult& result);

    // The warnings of a reduced reading, appended to note.
    void AppendWarnings(const convert::ReadingValues& values, double altitude,
                        std::string& note) const;

private:
    QStringView Utf16(const std::string& field);

    Layout layout_;
    ReductionSettings settings_;
    std::u16string scratch_;
    QString wide_;
};

// Appends the Julian date as a UTC moment rounded to the second:
// YYYY-MM-DDTHH:MM:SSZ. Nothing for a date beyond any calendar (not finite,
// or past 1e15 days).
void AppendUtc(std::string& out, double julianDate);


}  // namespace series
