/*
 * Reduces one log row by way of the series reducer, as if its fields were a line of a file with a
 * fixed header. Reduced builds the record and runs the reduction; Fill turns a result into the
 * row's texts, and can be given one made elsewhere. The record and result are reused from call to
 * call, so one reducer serves one thread at a time.
 */
#include "window/log/LogRowReducer.h"

#include "convert/AnswerText.h"
#include "series/Layout.h"
#include "series/NumberText.h"

#include <cstdio>
#include <initializer_list>

namespace {

// The columns a reading is reduced from, as umbrant-series reads them.
const std::vector<std::string> kReducedHeader = {"longitude", "latitude", "hours_to_gmt", "year", "month",
                                                 "day",       "time",     "shadow_angle", "compass"};

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

// The reduction of umbrant-series for the log's columns.
LogRowReducer::LogRowReducer(const convert::FormatSettings& format)
    : forms_{format, format.decimalSeparator.toStdString(), std::nullopt},
      reducer_(series::MakeLayout(kReducedHeader, {}, forms_), series::ReductionSettings{forms_}) {}

void LogRowReducer::Reduce(LogRow& row) { Fill(row, Reduced(row.inputs, row.compass)); }

const series::RowResult& LogRowReducer::Reduced(const LogInputs& in, const QString& compass) {
    record_.Clear();
    // The order here must be that of kReducedHeader, as a value is known only by its position;
    // swapping two would reduce the wrong columns without an error.
    for (const QString* field : std::initializer_list<const QString*>{&in.longitude, &in.latitude, &in.hoursToGmt, &in.year, &in.month, &in.day,
                                 &in.time, &in.shadowAngle, &compass}) {
        record_.AddField(kReducedHeader.size()) = field->toStdString();
    }
    reducer_.Reduce(record_, result_);
    return result_;
}

// The parameter hides the member of the same name, so the row is filled from the caller's
// reduction.
void LogRowReducer::Fill(LogRow& row, const series::RowResult& result_) const {
    row.result = result_;
    row.values = result_.values;
    row.reduced = result_.status == series::RowResult::Status::Reduced;
    row.note = row.fromFile ? row.fileNote : FromUtf8(result_.note);
    // Cleared first, so that a row which no longer reduces does not keep the answers of its
    // earlier inputs.
    row.azimuth = row.altitude = row.y = row.utc = row.declination = row.modelDeclination = QString();
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", static_cast<int>(result_.values.year),
                  static_cast<int>(result_.values.month), static_cast<int>(result_.values.day));
    // Set before the early return, so a row that did not reduce has a date text too. Year 987,
    // month 3, day 5 give 0987-03-05.
    row.date = QString::fromLatin1(date);
    if (!row.reduced) {
        return;
    }
    const std::string& separator = forms_.decimalSeparator;
    const auto fixed3 = [&separator](double value) {
        std::string text;
        series::AppendFixed3(text, value, separator);
        return FromUtf8(text);
    };
    row.azimuth = fixed3(result_.solution.azimuth);
    row.altitude = fixed3(result_.altitude);
    row.y = convert::AnswerText(result_.solution.yAngle, forms_.format);
    std::string utc;
    series::AppendUtc(utc, result_.solution.julianDate);
    row.utc = FromUtf8(utc);
    // The declination needs a compass reading; without one its cell stays empty.
    if (result_.compass) {
        row.declination = fixed3(result_.declination);
    }
    // As a file with a compass column has it: the model's on every reduced line.
    if (result_.modelDeclination) {
        row.modelDeclination = fixed3(*result_.modelDeclination);
    }
}
