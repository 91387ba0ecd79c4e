/*
 * Turns a checked series into text, either as CSV fields handed to a CsvWriter or as indented
 * lines for a terminal. Both forms read the same SeriesReport, change nothing in it and pass the
 * caller's decimal separator down to the number helpers. Header and record are written by separate
 * calls that share no state, so both need the same files flag, and the header's declinations flag
 * must equal the report's own, or fields and headings no longer line up. A figure that does not
 * exist becomes an empty field in the record and a phrase in words at the terminal.
 */
#include "check/SeriesSummary.h"

#include "check/CircularStats.h"
#include "series/NumberText.h"
#include "series/SafeText.h"

#include <algorithm>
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
    // Empty rather than 0.000, which would read as a measured slope of nothing. noMean hides the
    // slope even when a drift is set.
    return s.drift && !s.noMean ? Fixed3(s.drift->perHour, separator) : std::string();
}

std::string DriftErrorText(const SeriesStatistics& s, std::string_view separator) {
    // With two readings the error is infinite and this field stays empty, although the same record
    // still gives the slope.
    return s.drift && !s.noMean && std::isfinite(s.drift->standardError)
               ? Fixed3(s.drift->standardError, separator)
               : std::string();
}

std::string Joined(const std::vector<std::string>& remarks) {
    std::string text;
    for (const std::string& remark : remarks) {
        // The separator depends on text being non-empty, not on the position: "a" and "b" give "a;
        // b", but an empty first remark leaves no leading "; ".
        text += (text.empty() ? "" : "; ") + remark;
    }
    return text;
}

// Two decimals, as a person reads a declination.
std::string Fixed2(double value, std::string_view separator) {
    std::string text;
    AppendFixed(text, value, 2, separator);
    return text;
}

// "  site mean declination 13.42 (sd 0.31, 11 of 12 lines); the model
// expects 13.61: the compass agrees within 0.2 degree"
std::string SiteLine(const SeriesReport& report, std::string_view separator) {
    const SeriesStatistics& s = report.statistics;
    const std::size_t lines = report.points.size();
    // Points include the rejected ones, so this total is the 12 in "11 of 12 lines", with s.used
    // as the 11.
    if (lines == 0) {
        return "  no line has a compass bearing\n";
    }
    if (s.used == 0 || s.noMean) {
        return "  no site declination: the lines' declinations spread round the circle\n";
    }
    std::string text = "  site mean declination " + Fixed2(SignedDegrees(s.circle.mean), separator) +
                       " (sd " + Fixed2(s.circle.sd, separator) + ", " + std::to_string(s.used) + " of " +
                       std::to_string(lines) + " line" + (lines == 1 ? "" : "s") + ")";
    if (!report.modelDeclination) {
        return text + "; no model for the date, which holds from 1900 to 2030\n";
    }
    text += "; the model expects " + Fixed2(*report.modelDeclination, separator);
    if (report.offModel) {
        return text + "\n";  // the remark says how far off
    }
    // The anomaly rounded up to a tenth: "within 0.2 degree".
    const double within = std::max(0.1, std::ceil(std::fabs(*report.anomaly) * 10.0 - 1e-9) / 10.0);
    // An anomaly of 0.19 gives ceil(1.9) / 10 = 0.2. The 1e-9 keeps a product a hair above a whole
    // tenth from being lifted to the next one, and the floor of 0.1 keeps a perfect match from
    // reading "within 0.0". The report must hold an anomaly whenever it has a model declination
    // and offModel is false, as it is dereferenced untested.
    std::string bound;
    AppendFixed(bound, within, 1, separator);
    return text + ": the compass agrees within " + bound + (within > 1.0 ? " degrees\n" : " degree\n");
}

// The mean of the series: a direction in [0, 360), a declination in (-180, 180].
std::string MeanText(const SeriesReport& report, std::string_view separator) {
    if (report.declinations) {
        return Fixed3(SignedDegrees(report.statistics.circle.mean), separator);
    }
    return DirectionText(report.statistics.circle.mean, separator);
}

}  // namespace

std::string DirectionText(double degrees, std::string_view separator) {
    double d = NormalizeDegrees(degrees);
    // The test is made on the rounded thousandths because d itself is already below 360: 359.9994
    // rounds to 359999 and stays, 359.9996 rounds to 360000 and wraps.
    if (std::round(d * 1000.0) >= 360000.0) {
        d = 0.0;  // 359.9996 reads 0.000, not 360.000
    }
    return Fixed3(d, separator);
}

void WriteSummaryHeader(CsvWriter& writer, bool declinations, bool files) {
    for (const std::string_view name : kSummaryColumns) {
        // Renamed in place, so the two columns keep their positions in both kinds of summary.
        if (declinations && name == "mean_y") {
            writer.Field("mean_declination");
        } else if (declinations && name == "sd_y") {
            writer.Field("sd_declination");
        } else {
            writer.Field(name);
        }
    }
    if (declinations) {
        for (const std::string_view name : kDeclinationSummaryColumns) {
            writer.Field(name);
        }
    }
    if (files) {
        writer.Field("files");
    }
    writer.EndRecord();
}

void WriteSummaryRecord(CsvWriter& writer, const SeriesReport& report,
                        std::string_view decimalSeparator, bool files) {
    const SeriesStatistics& s = report.statistics;
    writer.Field(report.name);
    writer.Field(std::to_string(report.firstLine));
    writer.Field(std::to_string(report.lastLine));
    writer.Field(std::to_string(report.readings));
    writer.Field(std::to_string(s.used));
    if (s.used > 0 && !s.noMean) {
        writer.Field(MeanText(report, decimalSeparator));
        writer.Field(Fixed3(s.circle.sd, decimalSeparator));
        writer.Field(Fixed3(s.maxDeviation, decimalSeparator));
        writer.Field(Fixed3(s.sem, decimalSeparator));
    } else {
        // Stand in for mean, sd, largest deviation and sem, so that the fields after them stay
        // under their headings.
        for (int i = 0; i < 4; ++i) {
            writer.Field({});
        }
    }
    writer.Field(DriftText(s, decimalSeparator));
    writer.Field(report.suggestion);
    // Depends on used alone: readings that point every way still cover a span of time.
    writer.Field(s.used > 0 ? Fixed3(s.spanHours, decimalSeparator) : std::string());
    writer.Field(DriftErrorText(s, decimalSeparator));
    writer.Field(Joined(report.remarks));
    // The mode comes from the report here, but from the caller in WriteSummaryHeader.
    if (report.declinations) {
        writer.Field(report.modelDeclination ? Fixed3(*report.modelDeclination, decimalSeparator) : std::string());
        writer.Field(report.anomaly ? Fixed3(*report.anomaly, decimalSeparator) : std::string());
    }
    if (files) {
        writer.Field(report.file);
    }
    writer.EndRecord();
}

std::string WhereText(const SeriesReport& report) {
    const std::string span = std::to_string(report.firstLine) + "-" + std::to_string(report.lastLine);
    return report.tableRows ? "rows " + span : report.file + " lines " + span;
}

std::string LineText(const SeriesReport& report, std::int64_t line) {
    return (report.tableRows ? "row " : "line ") + std::to_string(line);
}

std::string HumanSummary(const SeriesReport& report, std::string_view separator) {
    const SeriesStatistics& s = report.statistics;
    // For a terminal: the series column's text escaped (the file's name is already).
    std::string text = "series " + Shown(report.name) + ", " + WhereText(report) +
                       ": " + std::to_string(report.readings) + " reading" +
                       (report.readings == 1 ? "" : "s") + ", " + std::to_string(s.used) + " used";
    // Each branch finishes the opening line and ends with a line feed, since what follows is
    // appended directly.
    if (report.declinations) {
        text += "\n" + SiteLine(report, separator);
    } else if (s.used == 0 || s.noMean) {
        text += ": no Y\n";
    } else {
        text += ": Y " + DirectionText(s.circle.mean, separator) + " (sd " + Fixed3(s.circle.sd, separator) +
                ", max dev " + Fixed3(s.maxDeviation, separator) + ", sem " + Fixed3(s.sem, separator) + ")\n";
    }
    // Walks all points by index because LineOf needs the position among them, rejected or not.
    for (std::size_t i = 0; i < report.points.size(); ++i) {
        if (report.points[i].rejected) {
            text += "  " + LineText(report, report.LineOf(i)) + " " +
                    RejectionNote(report.points[i].distance, separator, report.declinations) + "\n";
        }
    }
    if (report.slip) {
        // The wording comes from the suggestion, the figures from the statistics stored with the
        // slip; nothing is recomputed here.
        const SeriesStatistics& then = report.slip->statistics;
        text += "  suggestion: " + report.suggestion + " would give " +
                (report.declinations ? "declination " + Fixed3(SignedDegrees(then.circle.mean), separator)
                                     : "Y " + DirectionText(then.circle.mean, separator)) +
                " (sd " + Fixed3(then.circle.sd, separator) +
                ", " + std::to_string(then.used) + " used)\n";
    }
    // No drift figure is printed above, so a drift shows at the terminal only where a remark tells
    // of it.
    for (const std::string& remark : report.remarks) {
        text += "  " + remark + "\n";
    }
    return text;
}

}  // namespace series
