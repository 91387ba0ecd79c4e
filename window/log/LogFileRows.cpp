/*
 * Turns the readings of a file, or rows given as inputs, into stored rows ready to join the log,
 * with their journal line made in advance. A file's reading is first written as the texts a person
 * would type, then reduced from those texts and compared with the file's own result; it is taken
 * only when both agree. The stored rows have their texts in the pool returned beside them, so rows
 * and pool must stay together until the log has them.
 */
#include "window/log/LogFileRows.h"

#include "window/log/LogChanges.h"
#include "window/log/LogJournal.h"
#include "window/log/LogRowReducer.h"

#include <charconv>
#include <cmath>

namespace {

// The shortest fixed-point text that reads back to value.
QString Decimal(double value, const convert::FormatSettings& format) {
    // Room for any double in fixed notation: the largest has 309 digits before the point and the
    // smallest about 324 after it, so the error code of to_chars need not be read.
    char text[400];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
    QString decimal = QString::fromLatin1(text, end - text);
    // to_chars writes a point whatever the locale, so the separator of the settings is put in
    // afterwards.
    decimal.replace(QLatin1Char('.'), format.decimalSeparator);
    return decimal;
}

// The numbers are compared exactly, which works because Decimal's text reads back to the same
// double; a NaN equals nothing and so fails. Clocks are compared as seconds, since 0.12.60 comes
// back from its text as 0.13.0 and both are 780.
bool SameValues(const convert::ReadingValues& a, const convert::ReadingValues& b) {
    const auto seconds = [](const convert::ClockTime& t) { return t.hour * 3600 + t.minute * 60 + t.second; };
    return a.longitude == b.longitude && a.latitude == b.latitude && a.shadowAngle == b.shadowAngle &&
           a.year == b.year && a.month == b.month && a.day == b.day && a.hoursToGmt == b.hoursToGmt &&
           seconds(a.clock) == seconds(b.clock);
}

// The answers umbrant-series writes for two reductions of a reading are
// the same (the model's declination aside: the log has it for every row,
// a file only with a compass column).
bool SameAnswers(const LogRow& a, const LogRow& b) {
    return a.reduced && b.reduced && a.azimuth == b.azimuth && a.altitude == b.altitude && a.y == b.y &&
           a.utc == b.utc && a.declination == b.declination;
}

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

LogInputs InputsOfValues(const convert::ReadingValues& v, const convert::FormatSettings& format) {
    LogInputs in;
    in.longitude = Decimal(v.longitude, format);
    in.latitude = Decimal(v.latitude, format);
    in.shadowAngle = Decimal(v.shadowAngle, format);
    // Any other offset, 5.5 say, leaves the text empty, which RowsOfFile takes as the sign to
    // refuse the reading. The tests also keep the cast to int within range.
    if (std::isfinite(v.hoursToGmt) && v.hoursToGmt == std::trunc(v.hoursToGmt) && std::fabs(v.hoursToGmt) <= 24) {
        in.hoursToGmt = QString::number(static_cast<int>(v.hoursToGmt));
    }
    in.year = QString::number(v.year);
    in.month = QString::number(v.month);
    in.day = QString::number(v.day);
    // Whole seconds from midnight as the form's h.m.s (a split of 0.12.60 as 0.13.0).
    const int seconds = v.clock.hour * 3600 + v.clock.minute * 60 + v.clock.second;
    // 780 seconds give 0, 13 and 0. Hours are not wrapped at midnight: 23.59.60 becomes 24.0.0.
    in.time = QStringLiteral("%1.%2.%3").arg(seconds / 3600).arg(seconds / 60 % 60).arg(seconds % 60);
    return in;
}

LogFileRows RowsOfFile(series::FileReadings file, const convert::FormatSettings& format) {
    LogFileRows out;
    for (const std::string& message : file.messages) {
        out.messages << FromUtf8(message);
    }
    LogRowReducer reducer(format);
    std::size_t notTaken = 0;
    bool pendingStart = false;  // of a reading not taken, for the next one
    out.rows.reserve(file.readings.size());
    for (series::FileReading& reading : file.readings) {
        LogRow row;
        const series::RowResult& result = reading.result;
        row.inputs = InputsOfValues(result.values, format);
        row.comment = FromUtf8(reading.comment);
        if (result.compass) {
            row.compass = Decimal(*result.compass, format);
        }
        // If the reading that starts a series is refused, the next one taken gets its mark,
        // however many are refused between them; otherwise its rows would run on into the series
        // before.
        row.newSeries = reading.startsSeries || pendingStart;
        row.fromFile = true;
        row.fileNote = FromUtf8(result.note);
        QString why;
        if (row.inputs.hoursToGmt.isEmpty()) {
            why = QStringLiteral("its offset from GMT is not a whole number of hours, and the log keeps the form's whole hours");
        } else {
            reducer.Reduce(row);
            // A copy of the row filled with the file's result, so that both sets of answers are
            // compared in the same form.
            LogRow file = row;
            reducer.Fill(file, result);
            if (!SameValues(row.values, result.values) || row.result.compass != result.compass ||
                !SameAnswers(row, file)) {
                why = QStringLiteral("the log would not give it the file's answers");
            }
        }
        if (!why.isEmpty()) {
            // Every refusal is counted but only the first 20 are written out: 23 refused give 20
            // messages and a last one saying 3 more.
            if (notTaken++ < 20) {
                out.messages << FromUtf8(file.name) + QLatin1Char(':') + QString::number(reading.line) +
                                    QStringLiteral(": not taken into the log: ") + why;
            }
            pendingStart = pendingStart || reading.startsSeries;
            continue;
        }
        pendingStart = false;
        out.rows.push_back(StoreRow(row, row.result, out.pool));
        reading = {};  // its memory goes as its row comes
    }
    // The readings are freed before shrink_to_fit, which may need room for a second copy of the
    // rows.
    file.readings = {};
    out.rows.shrink_to_fit();
    if (!out.rows.empty()) {
        // Set before the journal line is made from the rows, so that line and rows agree.
        out.rows.front().newSeries = true;  // a file's rows begin a series of their own
        out.journalLine = logchanges::FileRowsLine(out.rows, out.pool);
    }
    if (notTaken > 20) {
        out.messages << FromUtf8(file.name) + QStringLiteral(": %1 more readings not taken into the log").arg(notTaken - 20);
    }
    return out;
}

// There are no file answers to compare with here, so every row is taken, with its series mark as
// given. Each row is copied because Reduce writes its results into it.
LogFileRows RowsOfInputs(const std::vector<LogRow>& rows, const convert::FormatSettings& format) {
    LogFileRows out;
    LogRowReducer reducer(format);
    for (LogRow row : rows) {
        reducer.Reduce(row);
        out.rows.push_back(StoreRow(row, row.result, out.pool));
    }
    out.journalLine = logchanges::FileRowsLine(out.rows, out.pool);
    return out;
}
