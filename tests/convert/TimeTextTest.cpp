#include "TestSettings.h"
#include "convert/ConvertErrors.h"
#include "convert/TextConversions.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using convert::ClockTime;
using convert::FormatSettings;

struct TimeRow {
    const char* text;
    std::optional<ClockTime> want;  // nullopt: conversion error
};

// Valid under every settings the table runs with: "." is always the time
// separator, and "AM"/"PM" are always markers.
const TimeRow kTimes[] = {
    {"0.0.0", ClockTime{0, 0, 0}},
    {"12", ClockTime{12, 0, 0}},
    {"12.30", ClockTime{12, 30, 0}},
    {"12.5", ClockTime{12, 5, 0}},  // minutes are whole, not a fraction of an hour
    {"  12 . 30 . 15  ", ClockTime{12, 30, 15}},
    {"007.05.09", ClockTime{7, 5, 9}},
    {"7.30pm", ClockTime{19, 30, 0}},
    {"am 9", ClockTime{9, 0, 0}},
    {"Pm  1.15", ClockTime{13, 15, 0}},
    {"12am", ClockTime{0, 0, 0}},
    {"12 PM", ClockTime{12, 0, 0}},
    {"11.59.59 pM", ClockTime{23, 59, 59}},
    {"23.59.59", ClockTime{23, 59, 59}},
    {"0am", std::nullopt},       // with a marker the hours are 1 to 12
    {"13pm", std::nullopt},
    {"24.0.0", std::nullopt},
    {"23.60", std::nullopt},
    {"12.30.60", std::nullopt},
    {"12:30", std::nullopt},     // no other separator
    {"12,30", std::nullopt},     // the decimal separator plays no part
    {"12.30.", std::nullopt},    // a separator must be followed by its number
    {"12..30", std::nullopt},
    {".30", std::nullopt},
    {"1.2.3.4", std::nullopt},
    {"12.30 15", std::nullopt},
    {"am 9 pm", std::nullopt},   // one marker at most
    {"am", std::nullopt},
    {"9 a", std::nullopt},
    {"- 9", std::nullopt},
    {"\t9", std::nullopt},
    {"", std::nullopt},
    {"99999999999999999999", std::nullopt},
};

void ExpectTime(const QString& text, const std::optional<ClockTime>& want,
                const FormatSettings& settings) {
    SCOPED_TRACE(text.toStdString());
    if (!want) {
        EXPECT_THROW(convert::TextToTime(text, settings), convert::EConvertError);
        return;
    }
    const double t = convert::TextToTime(text, settings);
    EXPECT_EQ(t, (want->hour * 3600000.0 + want->minute * 60000.0 + want->second * 1000.0) /
                     86400000.0);
}

FormatSettings Japanese() {
    FormatSettings settings = testing_support::WithDecimalSeparator(QStringLiteral("."));
    settings.timeAmString = QStringLiteral("午前");
    settings.timePmString = QStringLiteral("午後");
    return settings;
}

TEST(TimeText, ReadsTheAcceptedSyntaxWhateverTheDecimalSeparator) {
    const FormatSettings settings[] = {
        FormatSettings{},
        testing_support::WithDecimalSeparator(QStringLiteral(",")),
        Japanese(),
    };
    for (const FormatSettings& s : settings) {
        for (const TimeRow& r : kTimes) {
            ExpectTime(QString::fromUtf8(r.text), r.want, s);
        }
    }
}

TEST(TimeText, ReadsTheLocaleDesignatorsAsWholeWords) {
    FormatSettings spanish;
    spanish.timeAmString = QStringLiteral("a. m.");
    spanish.timePmString = QStringLiteral("p. m.");
    const FormatSettings japanese = Japanese();
    FormatSettings none;
    none.timeAmString.clear();  // an empty designator matches nothing
    none.timePmString.clear();

    struct Row {
        const FormatSettings* settings;
        const char* text;
        std::optional<ClockTime> want;
    };
    const Row rows[] = {
        {&japanese, "午前9", ClockTime{9, 0, 0}},
        {&japanese, "午後 7.30", ClockTime{19, 30, 0}},
        {&japanese, "7.30午後", ClockTime{19, 30, 0}},
        {&japanese, "12午前", ClockTime{0, 0, 0}},
        {&japanese, "午前", std::nullopt},
        {&japanese, "午", std::nullopt},
        {&spanish, "9 a. m.", ClockTime{9, 0, 0}},
        {&spanish, "9.30 P. M.", ClockTime{21, 30, 0}},  // letter case ignored
        {&spanish, "A. M. 10.05", ClockTime{10, 5, 0}},
        {&spanish, "9 pm", ClockTime{21, 0, 0}},          // "AM"/"PM" still count
        {&spanish, "9 a.m.", std::nullopt},               // the whole designator, as it stands
        {&spanish, "9 a.", std::nullopt},
        {&none, "9", ClockTime{9, 0, 0}},
        {&none, "9 PM", ClockTime{21, 0, 0}},
    };
    for (const Row& r : rows) {
        ExpectTime(QString::fromUtf8(r.text), r.want, *r.settings);
    }
}

TEST(TimeText, TimeSeparatorComesFromTheSettings) {
    FormatSettings colon;
    colon.timeSeparator = QStringLiteral(":");
    ExpectTime(QStringLiteral("12:30:15"), ClockTime{12, 30, 15}, colon);
    ExpectTime(QStringLiteral("12.30"), std::nullopt, colon);
}

struct SplitRow {
    const char* text;
    ClockTime want;
};

// The split truncates hours and minutes of a time held as a fraction of a
// day, so a part can come out as 60 with the one before it one lower.
const SplitRow kSplits[] = {
    {"0.13.0", ClockTime{0, 12, 60}},
    {"12.5", ClockTime{12, 4, 60}},
    {"10.30.0", ClockTime{10, 30, 0}},
    {"0.0.0", ClockTime{0, 0, 0}},
    {"23.59.59", ClockTime{23, 59, 59}},
};

TEST(SplitTimeOfDay, TruncatesAsTheFractionOfADayGives) {
    for (const SplitRow& r : kSplits) {
        SCOPED_TRACE(r.text);
        const ClockTime got =
            convert::SplitTimeOfDay(convert::TextToTime(QString::fromUtf8(r.text), FormatSettings{}));
        EXPECT_EQ(got.hour, r.want.hour);
        EXPECT_EQ(got.minute, r.want.minute);
        EXPECT_EQ(got.second, r.want.second);
    }
}

// Whatever the parts, they always add up to the time typed.
TEST(SplitTimeOfDay, PartsAddUpToTheTypedSecondsForEverySecondOfTheDay) {
    for (int typed = 0; typed < 86400; ++typed) {
        const double t = (typed * 1000.0) / 86400000.0;
        const ClockTime c = convert::SplitTimeOfDay(t);
        ASSERT_EQ(c.hour * 3600 + c.minute * 60 + c.second, typed);
        ASSERT_GE(c.minute, 0);
        ASSERT_LE(c.minute, 60);
        ASSERT_GE(c.second, 0);
        ASSERT_LE(c.second, 60);
    }
}

}  // namespace
