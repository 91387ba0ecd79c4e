/*
 * Drives the calculation from the eight input texts to the displayed answer, then repeats the same
 * examples through the solar routines one at a time. A wrong answer can thus be traced either to
 * reading and formatting the texts or to one step of the geometry. Further tests pin the three
 * ways a run can end: an answer, marked fields, or an error that stops it early. The last one
 * checks the locale settings that decide how numbers and times are read and shown.
 */
#include "convert/Calculation.h"
#include "convert/CalculationTexts.h"
#include "convert/TextConversions.h"
#include "solar/SolarGeometry.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

using convert::CalculationResult;
using convert::Field;
using convert::FieldTexts;
using convert::FormatSettings;
using Outcome = CalculationResult::Outcome;

// In field order: longitude, latitude, shadow angle, year, month, day, time,
// hours to GMT.
FieldTexts Fields(const char* lon, const char* lat, const char* shadow, const char* year,
                  const char* month, const char* day, const char* time, const char* gmt) {
    // The order here must match the field order that RunCalculation reads. All eight are strings,
    // so a swapped pair would still compile.
    return {QString::fromUtf8(lon),  QString::fromUtf8(lat),   QString::fromUtf8(shadow),
            QString::fromUtf8(year), QString::fromUtf8(month), QString::fromUtf8(day),
            QString::fromUtf8(time), QString::fromUtf8(gmt)};
}

// Only the decimal separator differs from the defaults, so a changed result can come from nothing
// else.
FormatSettings Comma() {
    FormatSettings settings;
    settings.decimalSeparator = QStringLiteral(",");
    return settings;
}

struct ExampleRow {
    const char* shows;
    FieldTexts fields;
    FormatSettings settings;
    const char* answer;
};

TEST(Calculation, WorkedExamplesGiveTheirAnswers) {
    const ExampleRow rows[] = {
        {"the window's start values", Fields("0", "0", "0", "2001", "1", "1", "0.0.0", "0"),
         FormatSettings{}, "92.0"},
        {"a summer morning", Fields("237.8", "37.45", "45", "2001", "6", "21", "10.30.0", "7"),
         FormatSettings{}, "55.6"},
        {"the same with reading 300",
         Fields("237.8", "37.45", "300", "2001", "6", "21", "10.30.0", "7"), FormatSettings{},
         "310.6"},
        {"a comma locale: the time keeps its full stops",
         Fields("237,8", "37,45", "45", "2001", "6", "21", "10.30.0", "7"), Comma(), "55,6"},
    };
    // The answer is the Y angle to one decimal: 92.001309 shows as 92.0, and 310.595662 as 310.6.
    for (const ExampleRow& r : rows) {
        SCOPED_TRACE(r.shows);
        const CalculationResult result = convert::RunCalculation(r.fields, r.settings);
        EXPECT_EQ(result.outcome, Outcome::Answer);
        EXPECT_TRUE(result.marked.isEmpty());
        EXPECT_EQ(result.answer.toStdString(), r.answer);
    }
}

// The intermediate values of the three worked examples, step by step.
TEST(Calculation, WorkedExamplesStepByStep) {
    struct Row {
        double lon, lat, shadow;
        int year, month, day;
        const char* time;
        double gmt;
        double julianDate, declination, rightAscension, hourAngle, offset, azimuth, yAngle;
    };
    // Second row: 10:30 plus 7 hours is 17:30 GMT, 5.5 hours past noon, hence the day fraction
    // 0.229167. Reading 45 gives offset 225, and 100.595662 + 180 - 225 = 55.595662. In the third
    // row, reading 300 gives 390, less 360 is 30, so the offset is 330; Y comes to -49.404338 and
    // is lifted by 360. The first row's hour angle stays negative because reduction works only
    // from above.
    const Row rows[] = {
        {0, 0, 0, 2001, 1, 1, "0.0.0", 0, 2451910.500000, -23.010935, 18.770973, -180.850333, 270,
         182.001309, 92.001309},
        {237.8, 37.45, 45, 2001, 6, 21, "10.30.0", 7, 2452082.229167, 23.435526, 6.028828,
         82.046238, 225, 100.595662, 55.595662},
        {237.8, 37.45, 300, 2001, 6, 21, "10.30.0", 7, 2452082.229167, 23.435526, 6.028828,
         82.046238, 330, 100.595662, 310.595662},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.shadow);
        const auto clock = convert::SplitTimeOfDay(
            convert::TextToTime(QString::fromUtf8(r.time), FormatSettings{}));
        double jd = 0, dec = 0, ra = 0, gha = 0, offset = 0, azimuth = 0, y = 0;
        // Each step feeds the next, so the order is fixed: the date gives declination and right
        // ascension, the latter the hour angle, and that the azimuth. The hour angle needs the
        // same clock time and hours to GMT that made the date.
        solar::JulianDate(r.year, r.month, r.day, clock.hour, clock.minute, clock.second, r.gmt, jd);
        solar::SunRaDec(jd, dec, ra);
        solar::GreenwichHourAngle(clock.hour, clock.minute, clock.second, jd, r.gmt, ra, gha);
        solar::ShadowOffset(r.shadow, offset);
        solar::SunAzimuthY(r.lat, r.lon, gha, offset, dec, azimuth, y);
        // The table holds six decimals, so the tolerance is half a unit in the last place. The
        // offset is compared exactly, since whole degrees carry no rounding.
        EXPECT_NEAR(jd, r.julianDate, 0.5e-6);
        EXPECT_NEAR(dec, r.declination, 0.5e-6);
        EXPECT_NEAR(ra, r.rightAscension, 0.5e-6);
        EXPECT_NEAR(gha, r.hourAngle, 0.5e-6);
        EXPECT_EQ(offset, r.offset);
        EXPECT_NEAR(azimuth, r.azimuth, 0.5e-6);
        EXPECT_NEAR(y, r.yAngle, 0.5e-6);
    }
}

TEST(Calculation, MarksEveryBadFieldInFieldOrder) {
    struct Row {
        const char* shows;
        FieldTexts fields;
        QList<Field> marked;
    };
    // In the last row each text fails for its own field: 1,5 has a comma where the default
    // settings expect a full stop, while 2001.0, 1e3 and 5.5 are not whole numbers.
    const Row rows[] = {
        {"abc, a blank after the year and a colon in the time",
         Fields("abc", "0", "0", "2001 ", "1", "1", "12:30", "0"),
         {Field::Longitude, Field::Year, Field::Time}},
        {"marks stay bad on the next run",
         Fields("BAD: REENTER", "0", "0", "BAD: REENTER", "1", "1", "BAD: REENTER", "0"),
         {Field::Longitude, Field::Year, Field::Time}},
        {"every field bad", Fields("", "x", "1,5", "2001.0", "$", "1e3", "25", "5.5"),
         {Field::Longitude, Field::Latitude, Field::ShadowAngle, Field::Year, Field::Month,
          Field::Day, Field::Time, Field::HoursToGmt}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.shows);
        const CalculationResult result = convert::RunCalculation(r.fields, FormatSettings{});
        EXPECT_EQ(result.outcome, Outcome::InputBad);
        // List equality covers order as well as content, so a missing, extra or misplaced mark
        // fails.
        EXPECT_EQ(result.marked, r.marked);
        EXPECT_EQ(result.answer, convert::kInputBadText);
    }
}

// An overflow ends the run at its field: the marks before it stay, the fields
// after it are not read.
TEST(Calculation, OverflowEndsTheRunWhereItArises) {
    // 1e400 lies beyond the largest double, about 1.8e308. Longitude is marked before it; the
    // later texts are bad too, so reading on would show up as extra marks.
    const CalculationResult result = convert::RunCalculation(
        Fields("abc", "1e400", "bad", "bad", "bad", "bad", "bad", "bad"), FormatSettings{});
    EXPECT_EQ(result.outcome, Outcome::Error);
    EXPECT_EQ(result.marked, QList<Field>{Field::Longitude});
    EXPECT_EQ(result.errorMessage.toStdString(), "Floating point overflow");
    EXPECT_TRUE(result.answer.isEmpty());
}

// Out-of-range values are no failure: they go into the calculation as they are.
TEST(Calculation, OutOfRangeValuesAreCalculated) {
    // Month 13 and day 40 roll over in the day number: day 40 of the next January is 9 February.
    const CalculationResult result = convert::RunCalculation(
        Fields("-400", "200", "1000", "01", "13", "40", "pm 12", "-30"), FormatSettings{});
    EXPECT_EQ(result.outcome, Outcome::Answer);
    EXPECT_FALSE(result.answer.isEmpty());
}

TEST(FormatSettings, ComeFromTheLocale) {
    struct Row {
        const char* locale;
        // A null string here means the expected text is taken from QLocale itself, so the row does
        // not depend on the wording of its locale data.
        QString decimal, am, pm;
    };
    const Row rows[] = {
        {"C", QStringLiteral("."), QStringLiteral("AM"), QStringLiteral("PM")},
        {"de_DE", QStringLiteral(","), QString(), QString()},
        {"ar_EG", QString(QChar(0x066B)), QString(), QString()},
        {"ja_JP", QStringLiteral("."), QStringLiteral("午前"), QStringLiteral("午後")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.locale);
        const QLocale locale(QString::fromLatin1(r.locale));
        const FormatSettings settings = convert::FormatSettingsFromLocale(locale);
        EXPECT_EQ(settings.decimalSeparator, r.decimal);
        EXPECT_EQ(settings.timeAmString, r.am.isNull() ? locale.amText() : r.am);
        EXPECT_EQ(settings.timePmString, r.pm.isNull() ? locale.pmText() : r.pm);
    }
}

}  // namespace
