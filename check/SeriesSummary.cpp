#include "check/SeriesSummary.h"

#include "check/CircularStats.h"
#include "series/NumberText.h"
#include "series/SafeText.h"

#include <cmath>

namespace series {
namespace {

std::string Fixed3(double value, std::string_view separator) {
    std::string text;
    AppendFixed3(text, value, separator);
    return text;
}

// The drift as the summary gives it: present when it has a slope.
std::string DriftText(const SeriesStatistics& s, std::string_view separator) {
    return s.drift && !s.noMean ? Fixed3(s.drift->perHour, separator) : std::string();
}

std::string DriftErrorText(const SeriesStatistics& s, std::string_view separator) {
    return s.drift && !s.noMean && std::isfinite(s.drift->standardError)
               ? Fixed3(s.drift->standardError, separator)
               : std::string();
}

std::string Joined(const std::vector<std::string>& remarks) {
    std::string text;
    for (const std::string& remark : remarks) {
        text += (text.empty() ? "" : "; ") + remark;
    }
    return text;
}

}  // namespace

std::string DirectionText(double degrees, std::string_view separator) {
    double d = NormalizeDegrees(degrees);
    if (std::round(d * 1000.0) >= 360000.0) {
        d = 0.0;  // 359.9996 reads 0.000, not 360.000
    }
    return Fixed3(d, separator);
}

void WriteSummaryHeader(CsvWriter& writer) {
    for (const std::string_view name : kSummaryColumns) {
        writer.Field(name);
    }
    writer.EndRecord();
}

void WriteSummaryRecord(CsvWriter& writer, const SeriesReport& report,
                        std::string_view decimalSeparator) {
    const SeriesStatistics& s = report.statistics;
    writer.Field(report.name);
    writer.Field(std::to_string(report.firstLine));
    writer.Field(std::to_string(report.lastLine));
    writer.Field(std::to_string(report.readings));
    writer.Field(std::to_string(s.used));
    if (s.used > 0 && !s.noMean) {
        writer.Field(DirectionText(s.circle.mean, decimalSeparator));
        writer.Field(Fixed3(s.circle.sd, decimalSeparator));
        writer.Field(Fixed3(s.maxDeviation, decimalSeparator));
        writer.Field(Fixed3(s.sem, decimalSeparator));
    } else {
        for (int i = 0; i < 4; ++i) {
            writer.Field({});
        }
    }
    writer.Field(DriftText(s, decimalSeparator));
    writer.Field(report.suggestion);
    writer.Field(s.used > 0 ? Fixed3(s.spanHours, decimalSeparator) : std::string());
    writer.Field(DriftErrorText(s, decimalSeparator));
    writer.Field(Joined(report.remarks));
    writer.EndRecord();
}

std::string HumanSummary(const SeriesReport& report, std::string_view separator) {
    const SeriesStatistics& s = report.statistics;
    // For a terminal: the series column's text escaped (the file's name is already).
    std::string text = "series " + Shown(report.name) + ", " + report.file + " lines " +
                       std::to_string(report.firstLine) + "-" + std::to_string(report.lastLine) +
                       ": " + std::to_string(report.readings) + " reading" +
                       (report.readings == 1 ? "" : "s") + ", " + std::to_string(s.used) + " used";
    if (s.used == 0 || s.noMean) {
        text += ": no Y\n";
    } else {
        text += ": Y " + DirectionText(s.circle.mean, separator) + " (sd " + Fixed3(s.circle.sd, separator) +
                ", max dev " + Fixed3(s.maxDeviation, separator) + ", sem " + Fixed3(s.sem, separator) + ")\n";
    }
    for (std::size_t i = 0; i < report.points.size(); ++i) {
        if (report.points[i].rejected) {
            text += "  line " + std::to_string(report.pointLines[i]) + " " +
                    RejectionNote(report.points[i].distance, separator) + "\n";
        }
    }
    if (report.slip) {
        const SeriesStatistics& then = report.slip->statistics;
        text += "  suggestion: " + report.suggestion + " would give Y " +
                DirectionText(then.circle.mean, separator) + " (sd " + Fixed3(then.circle.sd, separator) +
                ", " + std::to_string(then.used) + " used)\n";
    }
    for (const std::string& remark : report.remarks) {
        text += "  " + remark + "\n";
    }
    return text;
}

}  // namespace series
