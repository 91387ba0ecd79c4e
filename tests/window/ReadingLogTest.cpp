// The rows of the window's log: each answer with what umbrant-series writes
// for it, series started by a new place, day or offset or by hand, the
// comment and compass cells, rows taken out and put back, and the copied
// text that umbrant-series reads back to the same answers.

#include "window/log/ReadingLog.h"
#include "ReadmeMorning.h"

#include "app/SeriesRun.h"
#include "convert/FormatSettings.h"
#include "convert/Reading.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The README's place and day: 237.8 E, 37.45 N, 7 hours to GMT, 2001-06-21.
LogInputs Reading(const char* shadow, const char* time, const char* day = "21") {
    return {QStringLiteral("237.8"), QStringLiteral("37.45"), QStringLiteral("7"), QStringLiteral("2001"),
            QStringLiteral("6"),     QString::fromLatin1(day), QString::fromLatin1(time),
            QString::fromLatin1(shadow)};
}

// umbrant-series run on text as its input; its standard output, and with
// summary set, the --summary it writes there.
std::string SeriesOutputOf(const QString& text, const char* locale = "C", const char* summary = nullptr) {
    const QByteArray bytes = text.toUtf8();
    std::FILE* in = fmemopen(const_cast<char*>(bytes.constData()), static_cast<std::size_t>(bytes.size()), "r");
    char* outData = nullptr;
    std::size_t outSize = 0;
    std::FILE* out = open_memstream(&outData, &outSize);
    std::FILE* err = std::fopen("/dev/null", "w");
    series::RunOptions options;
    options.localeName = locale;
    if (summary != nullptr) {
        options.summary = summary;
    }
    series::RunSeries(options, {.in = in, .out = out, .err = err, .interrupted = {}});
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    std::string result(outData, outSize);
    std::free(outData);
    return result;
}

TEST(ReadingLog, EachAnswerWithWhatUmbrantSeriesWritesForIt) {
    ReadingLog log(convert::FormatSettings{});
    log.Append(Reading("45", "10.30.0"));
    log.Append(Reading("300", "10.30.0"));
    log.Append(Reading("45", "12.30.0"));
    ASSERT_EQ(log.rowCount(), 3);
    const LogRow& first = log.Row(0);
    EXPECT_EQ(first.series, 1);
    EXPECT_EQ(first.date, QStringLiteral("2001-06-21"));
    EXPECT_EQ(first.azimuth, QStringLiteral("100.596"));
    EXPECT_EQ(first.altitude, QStringLiteral("52.993"));
    EXPECT_EQ(first.y, QStringLiteral("55.6"));
    EXPECT_EQ(first.utc, QStringLiteral("2001-06-21T17:30:00Z"));
    EXPECT_TRUE(first.note.isEmpty());
    EXPECT_EQ(log.Row(1).y, QStringLiteral("310.6"));
    EXPECT_EQ(log.Row(2).note, QStringLiteral("Sun above 70 degrees: the time moves the azimuth most"));
    // The same text as umbrant-series writes for the README's morning.
    EXPECT_EQ(log.RowsText({}, ','),
              QStringLiteral("series,longitude,latitude,hours_to_gmt,date,time,shadow_angle,comment,azimuth,"
                             "altitude,y,utc,note\n"
                             "1,237.8,37.45,7,2001-06-21,10.30.0,45,,100.596,52.993,55.6,2001-06-21T17:30:00Z,\n"
                             "1,237.8,37.45,7,2001-06-21,10.30.0,300,,100.596,52.993,310.6,2001-06-21T17:30:00Z,\n"
                             "1,237.8,37.45,7,2001-06-21,12.30.0,45,,145.269,73.499,100.3,2001-06-21T19:30:00Z,"
                             "Sun above 70 degrees: the time moves the azimuth most\n"));
}

TEST(ReadingLog, ANewPlaceDayOrOffsetOrMarkStartsASeries) {
    ReadingLog log(convert::FormatSettings{});
    log.Append(Reading("45", "10.30.0"));
    log.Append(Reading("46", "10.31.0"));
    log.Append(Reading("45", "10.30.0", "22"));  // the next day
    log.StartNewSeries();                         // a new mark, same place and day
    log.Append(Reading("47", "10.40.0", "22"));
    LogInputs moved = Reading("48", "10.45.0", "22");
    moved.hoursToGmt = QStringLiteral("8");
    log.Append(moved);
    const int want[] = {1, 1, 2, 3, 4};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(log.Row(i).series, want[i]) << i;
    }
    // Taken out and put back, the series are as they were.
    const std::vector<std::pair<int, LogRow>> taken{{0, log.RowInputs(0)}, {2, log.RowInputs(2)}};
    log.TakeRows({2, 0});
    EXPECT_EQ(log.rowCount(), 3);
    EXPECT_EQ(log.Row(0).series, 1);
    EXPECT_EQ(log.Row(1).series, 2);  // the mark stays with its row
    log.PutBack(taken);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(log.Row(i).series, want[i]) << i;
    }
    EXPECT_EQ(log.Row(2).inputs.day, QStringLiteral("22"));
}

TEST(ReadingLog, ACompassBearingGivesTheDeclinations) {
    ReadingLog log(convert::FormatSettings{});
    log.Append(Reading("45", "10.30.0"));
    log.Append(Reading("300", "10.30.0"));
    EXPECT_FALSE(log.RowsText({}).contains(QStringLiteral("compass")));
    ASSERT_TRUE(log.setData(log.index(0, ReadingLog::Compass), QStringLiteral("40")));
    ASSERT_TRUE(log.setData(log.index(0, ReadingLog::Comment), QStringLiteral("mark A")));
    EXPECT_FALSE(log.setData(log.index(0, ReadingLog::Y), QStringLiteral("1")));  // answers are not typed
    EXPECT_EQ(log.Row(0).declination, QStringLiteral("15.596"));
    EXPECT_FALSE(log.Row(0).modelDeclination.isEmpty());
    EXPECT_TRUE(log.Row(1).declination.isEmpty());
    EXPECT_EQ(log.Row(1).modelDeclination, log.Row(0).modelDeclination);  // as umbrant-series: on every line
    const QString text = log.RowsText({0});
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "series\tlongitude\tlatitude\thours_to_gmt\tdate\ttime\tshadow_angle\tcomment\tcompass\tazimuth\t"
        "altitude\ty\tutc\tdeclination\tmodel_declination\tnote\n"
        "1\t237.8\t37.45\t7\t2001-06-21\t10.30.0\t45\tmark A\t40\t100.596\t52.993\t55.6\t")))
        << text.toStdString();
    // A bearing that is no number: no answers, as umbrant-series gives none.
    ASSERT_TRUE(log.setData(log.index(1, ReadingLog::Compass), QStringLiteral("north")));
    EXPECT_TRUE(log.Row(1).y.isEmpty());
    EXPECT_TRUE(log.Row(1).note.contains(QStringLiteral("bad compass")));
}

// What is copied, pasted as a file, reduces to the same answers.
TEST(ReadingLog, UmbrantSeriesReadsTheCopiedRowsBackToTheSameAnswers) {
    struct Case {
        const char* locale;
        char delimiter;
    };
    for (const Case c : {Case{"C", '\t'}, Case{"C", ','}, Case{"de_DE", '\t'}, Case{"de_DE", ','}}) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.delimiter);
        const convert::FormatSettings format = convert::FormatSettingsFromLocale(QLocale(QString::fromLatin1(c.locale)));
        ReadingLog log(format);
        // Typed as the locale's fields take them.
        const auto typed = [&format](LogInputs in) {
            for (QString* field : {&in.longitude, &in.latitude, &in.shadowAngle}) {
                field->replace(QLatin1Char('.'), format.decimalSeparator);
            }
            return in;
        };
        log.Append(typed(Reading("45.5", "10.30.0")));
        log.Append(typed(Reading("300", "12.30.0")));
        log.setData(log.index(1, ReadingLog::Compass), QStringLiteral("290"));
        log.setData(log.index(1, ReadingLog::Comment), QStringLiteral("ridge, \"north\" end"));
        const QString copied = log.RowsText({}, c.delimiter);
        // A file reduced before: its answer columns are replaced where they stand.
        EXPECT_EQ(SeriesOutputOf(copied, c.locale), copied.toStdString());
    }
}

// What umbrant-series --summary writes for text given as its input.
std::string SummaryOf(const QString& text) {
    QTemporaryDir scratch;
    const QString path = scratch.path() + QStringLiteral("/summary");
    SeriesOutputOf(text, "C", path.toStdString().c_str());
    QFile written(path);
    return written.open(QIODevice::ReadOnly) ? written.readAll().toStdString() : std::string("(none written)");
}

// The check of each series: the summary umbrant-series --summary writes
// for the same rows, a rejected reading and a compass site among them.
TEST(ReadingLog, EachSeriesIsCheckedAsUmbrantSeriesChecksIt) {
    ReadingLog log(convert::FormatSettings{});
    // A morning of eight readings of one mark, Y 100; the fifth 6 degrees off.
    for (int i = 0; i < 8; ++i) {
        const int minute = 10 + 5 * i;
        const QString time = QStringLiteral("9.%1.0").arg(minute);
        LogInputs in = Reading("0", "0.0.0");
        in.time = time;
        in.shadowAngle = ShadowFor(9, minute, i == 4 ? 106.0 : 100.0);
        log.Append(in);
    }
    EXPECT_EQ(log.SummaryText({}, ',').toStdString(), SummaryOf(log.RowsText({}, ',')));
    const std::vector<series::SeriesReport> reports = log.Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].statistics.used, 7u);
    EXPECT_TRUE(reports[0].points[4].rejected);
    // The next day with a compass on every line: its declinations checked.
    for (int i = 0; i < 4; ++i) {
        const std::string time = "10." + std::to_string(10 * i) + ".0";
        log.Append(Reading("120", time.c_str(), "22"));
        log.setData(log.index(log.rowCount() - 1, ReadingLog::Compass), QString::number(160 + i));
    }
    for (const char delimiter : {'\t', ','}) {
        const QString summary = log.SummaryText({}, delimiter);
        EXPECT_EQ(summary.toStdString(), SummaryOf(log.RowsText({}, delimiter)));
        EXPECT_TRUE(summary.contains(QStringLiteral("model_declination")));
    }
    EXPECT_EQ(log.Reports().size(), 2u);
    // A choice of rows is checked as those rows alone.
    EXPECT_EQ(log.SummaryText({8, 9, 10}).toStdString(), SummaryOf(log.RowsText({8, 9, 10})));
}

}  // namespace
