#include "convert/ConvertErrors.h"
#include "series/Columns.h"
#include "series/ExtendedForms.h"

#include <gtest/gtest.h>

namespace {

using convert::EConvertError;

TEST(IsoDate, ReadsRealCalendarDatesOnly) {
    const auto d = series::ParseIsoDate(" 2001-06-21 ");
    EXPECT_EQ(d.year, 2001);
    EXPECT_EQ(d.month, 6);
    EXPECT_EQ(d.day, 21);
    EXPECT_EQ(series::ParseIsoDate("2000-02-29").day, 29);  // a leap year
    for (const char* bad : {"2001-02-29", "1900-02-29", "2001-13-01", "2001-00-10", "2001-06-31",
                            "2001-6-21", "01-06-21", "2001/06/21", "2001-06-21x", "", "20010621"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(series::ParseIsoDate(bad), EConvertError);
    }
}

TEST(UtcOffset, ReadsEveryWrittenForm) {
    struct Row {
        const char* text;
        double hours;
    };
    const Row rows[] = {
        {"Z", 0},          {"+00:00", 0},   {"-07:00", -7},  {"+05:30", 5.5}, {"+0530", 5.5},
        {"-0345", -3.75},  {"+09", 9},      {"-3.5", -3.5},  {"+5.5", 5.5},   {"+5.75", 5.75},
        {"+13", 13},       {" +1 ", 1},     {"-12:00", -12},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(series::ParseUtcOffset(r.text), r.hours);
    }
    for (const char* bad : {"", "7", "5.5", "+", "+5.", "+.5", "+24", "+24:00", "+05:60", "+530",
                            "+05:3", "07:00", "+5,5", "UTC", "+05:30x", "--1"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(series::ParseUtcOffset(bad), EConvertError);
    }
}

TEST(Timestamp, GivesDateTimeAndOffsetAtOnce) {
    struct Row {
        const char* text;
        int year, month, day, hour, minute, second;
        double offset;
    };
    const Row rows[] = {
        {"2001-06-21T10:30:00-07:00", 2001, 6, 21, 10, 30, 0, -7},
        {"2001-06-21 10:30:00Z", 2001, 6, 21, 10, 30, 0, 0},
        {"2001-06-21T10:30+0530", 2001, 6, 21, 10, 30, 0, 5.5},
        {"2001-06-21T10:30:15.49+01", 2001, 6, 21, 10, 30, 15, 1},
        {"2001-06-21T10:30:15.5+01", 2001, 6, 21, 10, 30, 16, 1},  // half up
        {"2001-06-21T10:30:59,9Z", 2001, 6, 21, 10, 31, 0, 0},
        {"2001-06-21T23:59:59.5Z", 2001, 6, 21, 24, 0, 0, 0},  // into the next day
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        const series::LocalTimestamp t = series::ParseTimestamp(r.text);
        EXPECT_EQ(t.date.year, r.year);
        EXPECT_EQ(t.date.month, r.month);
        EXPECT_EQ(t.date.day, r.day);
        EXPECT_EQ(t.clock.hour, r.hour);
        EXPECT_EQ(t.clock.minute, r.minute);
        EXPECT_EQ(t.clock.second, r.second);
        EXPECT_EQ(t.utcOffsetHours, r.offset);
    }
    for (const char* bad : {"2001-06-21T10:30:00", "2001-06-21", "2001-06-21T24:00:00Z",
                            "2001-06-21T10:60Z", "2001-06-21T10:30:60Z", "2001-06-21X10:30Z",
                            "2001-06-21T10.30.00Z", "2001-06-21T10:30:00.Z", "2001-02-30T10:30Z"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(series::ParseTimestamp(bad), EConvertError);
    }
}

TEST(KnownColumn, IgnoresCaseBlanksAndSeparatorKinds) {
    using series::Column;
    struct Row {
        const char* header;
        std::optional<Column> column;
    };
    const Row rows[] = {
        {"longitude", Column::Longitude},      {" Longitude ", Column::Longitude},
        {"Shadow Angle", Column::ShadowAngle}, {"shadow-angle", Column::ShadowAngle},
        {"HOURS_TO_GMT", Column::HoursToGmt},  {"UTC-offset", Column::UtcOffset},
        {"utc offset", Column::UtcOffset},     {"series", Column::Series},
        {"lon", std::nullopt},                 {"shadowangle", std::nullopt},
        {"comment", std::nullopt},             {"", std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.header);
        EXPECT_EQ(series::KnownColumn(r.header), r.column);
    }
}

}  // namespace
