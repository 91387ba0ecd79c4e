/*
 * Checks the readers that turn spreadsheet and logger cells into dates, clock times, offsets from
 * UTC and timestamps, and the rules that match a header to a column. Most tests walk a table of
 * text and expected value, then a list of texts to refuse. The cell parsers report a refusal by
 * throwing EConvertError, while the header functions answer with an empty optional, an empty
 * vector or the meaning Unknown. FormsOf builds the locale's rules for the timestamp, time and
 * date tables, so the same text can be expected to read differently under two locales. The tests
 * keep no common state and need no order.
 */
#include "convert/ConvertErrors.h"
#include "convert/FormatSettings.h"
#include "series/Columns.h"
#include "series/ExtendedForms.h"
#include "series/HeaderRemarks.h"

#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using convert::EConvertError;

// The form is year, month, day with a four-digit year, one or two digits for the others, and
// blanks allowed around the whole. A date that does not exist is refused, not moved to the nearest
// real one.
TEST(IsoDate, ReadsRealCalendarDatesOnly) {
    const auto d = series::ParseIsoDate(" 2001-06-21 ");
    EXPECT_EQ(d.year, 2001);
    EXPECT_EQ(d.month, 6);
    EXPECT_EQ(d.day, 21);
    // 2000 is a leap year because it divides by 400. 1900 divides by 100 but not by 400, which is
    // why its 29 February stands in the refused list below.
    EXPECT_EQ(series::ParseIsoDate("2000-02-29").day, 29);  // a leap year
    EXPECT_EQ(series::ParseIsoDate("2001-6-1").month, 6);     // one-digit month and day
    EXPECT_EQ(series::ParseIsoDate("2001-6-1").day, 1);
    // The entries break different rules: days the month lacks, months 00 and 13, a three-digit or
    // missing month or day part, a two-digit year, another separator, trailing text, and no
    // separators at all. "2001--6-21" guards against a number reader that would take the second
    // hyphen as a minus sign.
    for (const char* bad : {"2001-02-29", "1900-02-29", "2001-13-01", "2001-00-10", "2001-06-31",
                            "2001-006-21", "2001-06-", "01-06-21", "2001/06/21", "2001-06-21x", "",
                            "20010621", "2001--6-21"}) {
        // The trace adds the text to the message of a failure inside the loop, which would
        // otherwise show the same source line for whichever entry failed.
        SCOPED_TRACE(bad);
        EXPECT_THROW(series::ParseIsoDate(bad), EConvertError);
    }
}

// The result is in hours, east positive, with minutes as a fraction. The sign covers the minutes
// too: "-0345" is -(3 + 45/60) = -3.75, not -3 + 0.75.
TEST(UtcOffset, ReadsEveryWrittenForm) {
    struct Row {
        const char* text;
        double hours;
    };
    // The number of digits decides the reading: one or two are whole hours, four are hours and
    // minutes, so "+09" is 9 and "+0530" is 5.5. A point makes decimal hours, so "+5.5" and
    // "+05:30" agree.
    const Row rows[] = {
        {"Z", 0},          {"+00:00", 0},   {"-07:00", -7},  {"+05:30", 5.5}, {"+0530", 5.5},
        {"-0345", -3.75},  {"+09", 9},      {"-3.5", -3.5},  {"+5.5", 5.5},   {"+5.75", 5.75},
        {"+13", 13},       {" +1 ", 1},     {"-12:00", -12},
        // Unsigned is east, as spreadsheets drop the "+"; a UTC or GMT prefix.
        {"7", 7},          {"0", 0},        {"5.5", 5.5},    {"5:30", 5.5},   {"05:30", 5.5},
        {"0530", 5.5},     {"UTC+2", 2},    {"GMT-7", -7},   {"utc", 0},      {"GMT", 0},
        {"UTC +05:30", 5.5}, {"gmt-3.5", -3.5}, {"-7:00", -7},
        // The ends of the offsets clocks keep; a spreadsheet's signed time.
        {"+14:00", 14},    {"+14", 14},     {"-12", -12},    {"-07:00:00", -7}, {"+05:30:00", 5.5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // Exact comparison of doubles works because the expected values are whole, half or quarter
        // hours, which binary fractions hold exactly. A row such as +05:20 would need a tolerance.
        EXPECT_EQ(series::ParseUtcOffset(r.text), r.hours);
    }
    // Three digits are refused with or without a sign, and "1e1" must not pass as 10. The limits
    // apply to the whole offset, so "-12:30" and "+14:30" fail although -12 and +14 are read.
    // Seconds are accepted only after a sign: "-07:00:00" is a row above, while "07:00:00" counts
    // as a time of day.
    for (const char* bad : {"", "+", "+5.", "+.5", "+24", "+24:00", "+05:60", "+530", "530",
                            "+05:3", "+5,5", "UTC2x", "+05:30x", "--1", "UTC+", "EST", "7 hours",
                            "+123:00", "24", "1e1",
                            // Beyond -12:00 to +14:00, and clock times: no offset.
                            "+17:30", "17:30", "-13", "+14:30", "-12:30", "15", "UTC+15", "17:30:00",
                            "07:00:00", "9:15:00"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(series::ParseUtcOffset(bad), EConvertError);
    }
    // Why a text that looks like an offset is none.
    EXPECT_EQ(series::UtcOffsetProblem("17:30:00"), "a clock time, not an offset from UTC");
    EXPECT_EQ(series::UtcOffsetProblem("+17:30"), "beyond the offsets clocks keep, -12:00 to +14:00");
    EXPECT_EQ(series::UtcOffsetProblem("-13"), "beyond the offsets clocks keep, -12:00 to +14:00");
    // An empty answer means there is no special reason to give, not that the text is an offset:
    // "EST" is also in the refused list above.
    EXPECT_EQ(series::UtcOffsetProblem("EST"), "");
    // The locale's decimal separator, as a spreadsheet under de_DE writes it.
    EXPECT_EQ(series::ParseUtcOffset("5,5", ","), 5.5);
    // The separator passed in is accepted besides the point, not instead of it, as the next line
    // shows. Without that argument "+5,5" is refused.
    EXPECT_EQ(series::ParseUtcOffset("-3,75", ","), -3.75);
    EXPECT_EQ(series::ParseUtcOffset("5.5", ","), 5.5);
    // The literal is split because a hex escape takes every hex digit that follows, so an unsplit
    // "\xAB5" would swallow the 5. This separator is two bytes long in UTF-8, so the parser cannot
    // treat it as a single char.
    EXPECT_EQ(series::ParseUtcOffset("5\xD9\xAB" "5", "\xD9\xAB"), 5.5);  // U+066B
}

// Takes all the rules from one QLocale, so that number format, decimal separator and date order
// agree with each other. QLocale falls back to the C locale for a name it cannot parse, so a
// misspelt name in a table would quietly test the C rules.
series::TextForms FormsOf(const char* localeName) {
    const QLocale locale(QString::fromLatin1(localeName));
    series::TextForms forms;
    forms.format = convert::FormatSettingsFromLocale(locale);
    // Copied from the format filled in on the line before, so that line must come first.
    // toStdString gives UTF-8, the encoding of the cell texts it is matched against.
    forms.decimalSeparator = forms.format.decimalSeparator.toStdString();
    forms.dateFormat = series::NumericDateFormat::OfLocale(locale);
    return forms;
}

// One cell yields the date, the clock time and, where written, the offset. No offset in the text
// is std::nullopt, which differs from the 0 that "Z" gives: the first leaves the offset to be
// found elsewhere, the second states UTC.
TEST(Timestamp, GivesDateTimeAndOffsetAtOnce) {
    struct Row {
        const char* locale;
        const char* text;
        int year, month, day, hour, minute, second;
        std::optional<double> offset;
    };
    // Fractions of a second are rounded and carried upwards: 10:30:59,9 becomes 10:31:00. The
    // carry stops at the hour, so 23:59:59.5 gives hour 24 with the date still on the 21st. Code
    // that uses the result must accept hour 24 as the start of the next day.
    const Row rows[] = {
        {"C", "2001-06-21T10:30:00-07:00", 2001, 6, 21, 10, 30, 0, -7},
        {"C", "2001-06-21 10:30:00Z", 2001, 6, 21, 10, 30, 0, 0},
        {"C", "2001-06-21T10:30+0530", 2001, 6, 21, 10, 30, 0, 5.5},
        {"C", "2001-06-21T10:30:15.49+01", 2001, 6, 21, 10, 30, 15, 1},
        {"C", "2001-06-21T10:30:15.5+01", 2001, 6, 21, 10, 30, 16, 1},  // half up
        {"C", "2001-06-21T10:30:59,9Z", 2001, 6, 21, 10, 31, 0, 0},
        {"C", "2001-06-21T23:59:59.5Z", 2001, 6, 21, 24, 0, 0, 0},  // into the next day
        // As loggers write them: local time, the offset given elsewhere.
        {"C", "2001-06-21 08:00:00", 2001, 6, 21, 8, 0, 0, std::nullopt},
        {"C", "2001-06-21T08:00", 2001, 6, 21, 8, 0, 0, std::nullopt},
        {"C", "2001-6-1 8:00:00", 2001, 6, 1, 8, 0, 0, std::nullopt},
        {"C", "2001-06-21 10:30:00 UTC+2", 2001, 6, 21, 10, 30, 0, 2},
        // As spreadsheets write them, in the locale's date and time.
        {"en_US", "06/21/2001 10:30:00 AM", 2001, 6, 21, 10, 30, 0, std::nullopt},
        {"en_US", "6/21/01 2:15 pm", 2001, 6, 21, 14, 15, 0, std::nullopt},
        {"de_DE", "21.06.01 10:30:00,5", 2001, 6, 21, 10, 30, 1, std::nullopt},
        {"ja_JP", "2001/06/21 10:30:00 -07:00", 2001, 6, 21, 10, 30, 0, -7},
        // A date and a time of any form the date and time columns read, the
        // CJK ones with blanks between them or none.
        {"ko_KR", "2001년 6월 21일 8시 0분 0초", 2001, 6, 21, 8, 0, 0, std::nullopt},
        {"ko_KR", "2001년 6월 21일 오후 2시 30분", 2001, 6, 21, 14, 30, 0, std::nullopt},
        {"zh_CN", "2001年6月21日8时0分0秒", 2001, 6, 21, 8, 0, 0, std::nullopt},
        {"zh_CN", "2001年6月21日 下午2时30分", 2001, 6, 21, 14, 30, 0, std::nullopt},
        {"ja_JP", "2001年6月21日14時30分", 2001, 6, 21, 14, 30, 0, std::nullopt},
        {"C", "2001-06-21 8시 30분", 2001, 6, 21, 8, 30, 0, std::nullopt},
        {"ko_KR", "2001. 6. 21. 8시 0분 0초", 2001, 6, 21, 8, 0, 0, std::nullopt},
        {"ko_KR", "2001년 6월 21일 10:30:00 +09:00", 2001, 6, 21, 10, 30, 0, 9},
        {"de_DE", "21. 6. 2001 10:30", 2001, 6, 21, 10, 30, 0, std::nullopt},
        {"C", "2001-06-21 10.30.0", 2001, 6, 21, 10, 30, 0, std::nullopt},  // the window's time
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        series::LocalTimestamp t;
        // The variable is declared outside because the macro wraps the statement in a scope of its
        // own. A throw ends the test at this point, so the checks below do not compare a timestamp
        // that was never read.
        ASSERT_NO_THROW(t = series::ParseTimestamp(r.text, FormsOf(r.locale)));
        EXPECT_EQ(t.date.year, r.year);
        EXPECT_EQ(t.date.month, r.month);
        EXPECT_EQ(t.date.day, r.day);
        EXPECT_EQ(t.clock.hour, r.hour);
        EXPECT_EQ(t.clock.minute, r.minute);
        EXPECT_EQ(t.clock.second, r.second);
        EXPECT_EQ(t.utcOffsetHours, r.offset);
    }
    // These are parsed without locale forms, so "06/21/2001 10:30" has no date order to go by,
    // though en_US reads such a date above. A written hour 24 is refused even though rounding may
    // produce one. The time must follow the date and have minutes, and in the CJK form a last
    // number without its unit, as in "8时0分0", is refused.
    for (const char* bad : {"2001-06-21", "2001-06-21T24:00:00Z", "2001-06-21T10:60Z",
                            "2001-06-21T10:30:60Z", "2001-06-21X10:30Z", "2001-06-21T10.30.00Z",
                            "2001-06-21T10:30:00.Z", "2001-02-30T10:30Z", "06/21/2001 10:30",
                            "2001-06-21 10", "2001-06-21 10:30 PDT", "2001-06-21 13:00 PM",
                            "2001년 6월 21일", "2001년 6월 21일 8", "2001년 6월 21일 25시 0분",
                            "2001年6月21日8时0分0", "2001年6月31日8时0分", "8时0分 2001年6月21日",
                            "22222222222222. 6. 2001 10:30"}) {  // a run of digits past any int
        SCOPED_TRACE(bad);
        EXPECT_THROW(series::ParseTimestamp(bad), EConvertError);
    }
}

// Noon and midnight are the edge cases of the twelve-hour clock: 12:15 AM is 0:15 and 12:15 PM
// stays 12:15, while other PM hours gain 12. Seconds round half up, so 11:59:59.5 PM comes out as
// 24:00:00.
TEST(ColonTime, ReadsSpreadsheetTimesWithDesignatorsAndFractions) {
    struct Row {
        const char* locale;
        const char* text;
        int hour, minute, second;
    };
    // The designator may stand before or after the time, with or without a blank, and may be the
    // locale's own word. A decimal comma is read even in the C locale, whose separator is a point.
    const Row rows[] = {
        {"C", "08:00:00", 8, 0, 0},       {"C", "8:05", 8, 5, 0},
        {"C", "08:00:00 AM", 8, 0, 0},    {"C", "2:30 pm", 14, 30, 0},
        {"C", "2:30PM", 14, 30, 0},       {"C", "PM 2:30", 14, 30, 0},
        {"C", "12:15:00 AM", 0, 15, 0},   {"C", "12:15 PM", 12, 15, 0},
        {"C", "08:00:00.5", 8, 0, 1},     {"C", "08:00:00.49", 8, 0, 0},
        {"C", "08:00:00,50", 8, 0, 1},    {"C", "11:59:59.5 PM", 24, 0, 0},
        {"de_DE", "08:00:00,5", 8, 0, 1}, {"ja_JP", "午後2:30", 14, 30, 0},
        {"en_GB", "2:30 pm", 14, 30, 0},  {"C", " 23:59:59 ", 23, 59, 59},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // The table holds UTF-8, so the text must be decoded as such; Latin-1 would break the
        // Japanese designator.
        const convert::ClockTime c =
            series::ParseTimeColumn(QString::fromUtf8(r.text), FormsOf(r.locale).format);
        EXPECT_EQ(c.hour, r.hour);
        EXPECT_EQ(c.minute, r.minute);
        EXPECT_EQ(c.second, r.second);
    }
    // With a designator the hour has to lie between 1 and 12, so "0:30 AM" and "13:00 PM" both
    // fail. A fraction belongs to the seconds only, which rules out "08:00.5".
    for (const char* bad : {"8:", ":30", "24:00", "08:60", "08:00:60", "13:00 PM", "0:30 AM",
                            "08:00:00.", "08:00.5", "08:00:00.5.5", "8h30", "08:00:00 XM", "1:2:3:4"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(series::ParseTimeColumn(QString::fromUtf8(bad), {}), EConvertError);
    }
}

// The window's form is read exactly as the window reads it.
TEST(ColonTime, LeavesTheWindowsFormToTheWindowsRule) {
    // The parts still add up to the time written: 12 * 60 + 60 = 780 seconds, which is 13 minutes.
    // Code that takes a clock time from this function must therefore not assume that the seconds
    // stay below 60.
    const convert::ClockTime c = series::ParseTimeColumn(u"0.13.0", {});
    EXPECT_EQ(c.hour, 0);
    EXPECT_EQ(c.minute, 12);
    EXPECT_EQ(c.second, 60);  // as SplitTimeOfDay gives it
    EXPECT_EQ(series::ParseTimeColumn(u"7.30pm", {}).hour, 19);
}

// An empty date in a row means the text must be refused. Two-digit years turn over between 29 and
// 30: "1.6.29" is 2029 and "1.6.30" is 1930.
TEST(NumericDate, ReadsTheLocalesShortDateInItsOrder) {
    struct Row {
        const char* locale;
        const char* text;
        std::optional<series::CalendarDate> date;
    };
    using D = series::CalendarDate;
    // The rule behind the rows is to refuse rather than guess. With a separator foreign to the
    // locale, 06.21.2001 is read under en_US because 21 cannot be a month, but 05.06.2001 fits
    // both orders and fails. The expected values rest on the short date patterns in Qt's locale
    // data, so a change in that data can move a row.
    const Row rows[] = {
        {"en_US", "06/21/2001", D{2001, 6, 21}}, {"en_US", "6/21/01", D{2001, 6, 21}},
        {"en_US", "12/03/2001", D{2001, 12, 3}}, {"en_US", "21/06/2001", std::nullopt},
        {"en_GB", "21/06/2001", D{2001, 6, 21}}, {"en_GB", "03/12/2001", D{2001, 12, 3}},
        {"en_GB", "06/21/2001", std::nullopt},   {"fr_FR", "21/06/2001", D{2001, 6, 21}},
        {"de_DE", "21.06.2001", D{2001, 6, 21}}, {"de_DE", "21.06.01", D{2001, 6, 21}},
        {"de_DE", "1.6.29", D{2029, 6, 1}},      {"de_DE", "1.6.30", D{1930, 6, 1}},
        {"ja_JP", "2001/06/21", D{2001, 6, 21}}, {"ja_JP", "2001/6/1", D{2001, 6, 1}},
        {"hu_HU", "2001. 06. 21.", D{2001, 6, 21}}, {"hu_HU", "2001.06.21", D{2001, 6, 21}},
        {"ar_EG", "21/6/2001", D{2001, 6, 21}},  // the format's bidi marks are not typed
        {"en_US", "2001-06-21", D{2001, 6, 21}},  // ISO in every locale
        // No year, no valid day, a three-digit year, stray text: no guess.
        {"en_US", "06/21", std::nullopt},        {"en_US", "02/30/2001", std::nullopt},
        {"en_US", "06/21/201", std::nullopt},    {"en_US", "06/21/2001x", std::nullopt},
        {"de_DE", "", std::nullopt},
        {"C", "21.06.2001", std::nullopt},       // C has no numeric short date
        // The locale's order with any of ".", "/" and "-", blanks after them.
        {"de_DE", "21/06/2001", D{2001, 6, 21}}, {"cs_CZ", "21. 6. 2001", D{2001, 6, 21}},
        {"da_DK", "21-06-01", D{2001, 6, 21}},   {"da_DK", "21-06-2001", D{2001, 6, 21}},
        {"ko_KR", "01. 6. 21.", D{2001, 6, 21}},
        // Year first with four digits, and the CJK forms, in every locale.
        {"fr_FR", "2001/06/21", D{2001, 6, 21}}, {"en_US", "2001.06.21", D{2001, 6, 21}},
        {"C", "2001/06/21", D{2001, 6, 21}},     {"zh_CN", "2001年6月21日", D{2001, 6, 21}},
        {"zh_CN", "01年6月21日", D{2001, 6, 21}}, {"ko_KR", "2001년 6월 21일", D{2001, 6, 21}},
        {"ja_JP", "2001年6月21日", D{2001, 6, 21}}, {"en_US", "2001年6月21日", D{2001, 6, 21}},
        {"C", "01年6月21日", std::nullopt},     // two digits without a locale's years
        // Two digits first where the locale writes another separator: either way round.
        {"pl_PL", "01-6-21", std::nullopt},      {"de_DE", "21-06-01", std::nullopt},
        {"en_US", "21-06-01", std::nullopt},    // no month 21, and no guess at the other order
        // Year first locales are no exception: 21.06.01 could be 2001-06-21.
        {"en_CA", "21.06.01", std::nullopt},     {"fr_CA", "21.06.01", std::nullopt},
        {"sv_SE", "21.06.01", std::nullopt},     {"ja_JP", "21.06.01", std::nullopt},
        {"zh_CN", "21.06.01", std::nullopt},     {"en_CA", "21/06/01", std::nullopt},
        {"sv_SE", "21/06/01", std::nullopt},
        // Nor are four-digit years: 05.06.2001 is 6 May or 5 June.
        {"en_US", "05.06.2001", std::nullopt},   {"en_GB", "05-06-2001", std::nullopt},
        {"en_US", "06.21.2001", D{2001, 6, 21}}, {"en_GB", "21-06-2001", D{2001, 6, 21}},
        {"ja_JP", "21/06/01", D{2021, 6, 1}},    // the locale's own separator and order
    };
    for (const Row& r : rows) {
        // The locale is part of the trace because the same text occurs under several: "21.06.01"
        // is a date in de_DE and refused in sv_SE.
        SCOPED_TRACE(std::string(r.locale) + " " + r.text);
        const auto forms = FormsOf(r.locale);
        if (r.date) {
            const series::CalendarDate d = series::ParseDate(r.text, forms.dateFormat);
            EXPECT_EQ(d.year, r.date->year);
            EXPECT_EQ(d.month, r.date->month);
            EXPECT_EQ(d.day, r.date->day);
        } else {
            EXPECT_THROW(series::ParseDate(r.text, forms.dateFormat), EConvertError);
        }
    }
}

TEST(NumericDate, TakesQtFormatLettersAndRefusesWhatIsNoNumericDate) {
    // Case matters in Qt's letters: MM is the month, while mm would be minutes. The example shown
    // to people uses capitals throughout.
    const auto dmy = series::NumericDateFormat::FromQtFormat("dd/MM/yyyy");
    ASSERT_TRUE(dmy);
    EXPECT_EQ(dmy->Example(), "DD/MM/YYYY");
    EXPECT_EQ(dmy->Read("21/06/2001")->month, 6);
    // A pattern with yyyy still takes a two-digit year and expands it, here 01 to 2001.
    EXPECT_EQ(dmy->Read("21/06/01")->year, 2001);
    // Text between single quotes is literal in a Qt format, so the quoted y and m are separators
    // to be matched, not further date fields.
    const auto quoted = series::NumericDateFormat::FromQtFormat("yyyy'y'MM'm'dd");
    ASSERT_TRUE(quoted);
    EXPECT_EQ(quoted->Read("2001y06m21")->day, 21);
    // A numeric date needs day, month and year once each as numbers. The entries lack the year,
    // name the month or weekday in words, repeat the day, use one or three letters for the year,
    // add a time, or leave a quote open.
    for (const char* bad : {"dd/MM", "MMM d yyyy", "dddd dd/MM/yyyy", "d/M/y", "dd/dd/yyyy",
                            "dd/MM/yyy", "hh:mm dd/MM/yyyy", "'open"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(series::NumericDateFormat::FromQtFormat(bad));
    }
}

// A header's remark read word by word in the languages of the headers:
// what turns the sign, what gives the clock's zone or the dates' order,
// what is only a unit, and what is not understood.
TEST(HeaderRemark, IsReadInTheHeadersLanguagesOrNotUnderstood) {
    using M = series::HeaderRemark::Meaning;
    using C = series::Column;
    struct Row {
        const char* header;
        C column;
        M meaning;
    };
    // The meaning depends on the column as well as the words: "(N)" adds nothing to a latitude but
    // is not understood on a longitude. "W negative" states the usual sign and changes nothing,
    // while "E negative" turns it. "O" is refused because it begins the word for west in French
    // and for east in German. Remarks that contradict themselves, such as "E+/W+" or "UTC, local",
    // are Unknown too.
    const Row rows[] = {
        {"longitude", C::Longitude, M::Nothing},           {"longitude (W)", C::Longitude, M::Negated},
        {"Longitude [west]", C::Longitude, M::Negated},    {"Pituusaste (länsi)", C::Longitude, M::Negated},
        {"Долгота (запад)", C::Longitude, M::Negated},     {"경도 (서경)", C::Longitude, M::Negated},
        {"Longitude (Ouest)", C::Longitude, M::Negated},   {"Longitude (°E)", C::Longitude, M::Nothing},
        {"lon (E+/W-)", C::Longitude, M::Nothing},         {"lon (+W -E)", C::Longitude, M::Negated},
        {"lon (W negative)", C::Longitude, M::Nothing},    {"lon (E negative)", C::Longitude, M::Negated},
        {"lon (deg W)", C::Longitude, M::Negated},         {"lon (grados)", C::Longitude, M::Nothing},
        {"lon (O)", C::Longitude, M::Unknown},             {"lon (N)", C::Longitude, M::Unknown},
        {"lon (E+/W+)", C::Longitude, M::Unknown},         {"lon (UTM)", C::Longitude, M::Unknown},
        {"latitude (S)", C::Latitude, M::Negated},         {"Breite (Süd)", C::Latitude, M::Negated},
        {"latitud (sur)", C::Latitude, M::Negated},        {"纬度 (南纬)", C::Latitude, M::Negated},
        {"latitude (N)", C::Latitude, M::Nothing},         {"latitude (E)", C::Latitude, M::Unknown},
        {"time (UTC)", C::Time, M::Utc},                   {"time (Z)", C::Time, M::Utc},
        {"time (GMT+2)", C::Time, M::Utc},                 {"time (local)", C::Time, M::Nothing},
        {"Uhrzeit (Ortszeit)", C::Time, M::Nothing},       {"time (hh:mm:ss)", C::Time, M::Nothing},
        {"time (PDT)", C::Time, M::Unknown},               {"time (UTC, local)", C::Time, M::Unknown},
        {"timestamp (UTC)", C::Timestamp, M::Utc},         {"date (dd/mm/yyyy)", C::Date, M::DateOrder},
        {"date (MM-DD-YY)", C::Date, M::DateOrder},        {"Datum (TT.MM.JJJJ)", C::Date, M::DateOrder},
        {"date (jj/mm/aaaa)", C::Date, M::DateOrder},      {"date (local)", C::Date, M::Nothing},
        {"date (Julian)", C::Date, M::Unknown},            {"hours_to_gmt (h)", C::HoursToGmt, M::Nothing},
        {"utc_offset (west)", C::UtcOffset, M::Unknown},   {"shadow (anything)", C::ShadowAngle, M::Nothing},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.header);
        // Only the meaning is compared for the table; the offset and the date order that come with
        // Utc and DateOrder are checked after the loop.
        EXPECT_EQ(series::ReadRemark(r.header, r.column).meaning, r.meaning);
    }
    // The number keeps the sign as written, east positive, so "UTC-7" gives -7 and is not turned
    // round.
    EXPECT_EQ(series::ReadRemark("time (UTC-7)", C::Time).offsetHours, -7.0);
    EXPECT_EQ(series::ReadRemark("date (dd/mm/yyyy)", C::Date).dateFormat->Order(), "dmy");
    // The German letters stand for Tag, Monat and Jahr, and are mapped to the same d, m and y as
    // the English ones.
    EXPECT_EQ(series::ReadRemark("Datum (TT.MM.JJJJ)", C::Date).dateFormat->Order(), "dmy");
    EXPECT_EQ(series::ReadRemark("date (MM-DD-YY)", C::Date).dateFormat->Order(), "mdy");
    // The remark comes back without its brackets and the blanks inside them.
    EXPECT_EQ(series::RemarkOf(" Longitude [ E ] "), "E");
    EXPECT_EQ(series::RemarkOf("(W)"), "");  // a name that is nothing but the remark
}

TEST(KnownColumn, IgnoresCaseBlanksAndSeparatorKinds) {
    using series::Column;
    struct Row {
        const char* header;
        std::optional<Column> column;
    };
    // Blanks, hyphens and underscores count as the same separator but are not dropped:
    // "shadow-angle" is known and "shadowangle" is not. "DateTime" and "timezone" are therefore
    // names in their own right. One final point is tolerated, two are not, and a bracketed remark
    // is ignored only at the end of a header that has a name before it.
    const Row rows[] = {
        {"longitude", Column::Longitude},      {" Longitude ", Column::Longitude},
        {"Shadow Angle", Column::ShadowAngle}, {"shadow-angle", Column::ShadowAngle},
        {"HOURS_TO_GMT", Column::HoursToGmt},  {"UTC-offset", Column::UtcOffset},
        {"utc offset", Column::UtcOffset},     {"series", Column::Series},
        {"lon", Column::Longitude},            {"Long.", Column::Longitude},
        {"LNG", Column::Longitude},            {"Longitude [E]", Column::Longitude},
        {"Lat [N]", Column::Latitude},         {"Shadow angle (deg)", Column::ShadowAngle},
        {"shadow", Column::ShadowAngle},       {"GMT offset", Column::UtcOffset},
        {"offset", Column::UtcOffset},         {"TZ offset", Column::UtcOffset},
        {"tz", Column::TimeZone},              {"Time zone", Column::TimeZone},
        {"timezone", Column::TimeZone},        {"zone", Column::TimeZone},
        {"Date/Time", Column::Timestamp},      {"date time", Column::Timestamp},
        {"DateTime", Column::Timestamp},       {"Site", Column::Series},
        {"station", Column::Series},           {"Mark", Column::Series},
        {"compass", Column::Compass},          {"Magnetic", Column::Compass},
        {"mag", Column::Compass},              {"Magnetic bearing", Column::Compass},
        {"compass-bearing (deg)", Column::Compass}, {"bearing", std::nullopt},
        {"shadowangle", std::nullopt},         {"comment", std::nullopt},
        {"", std::nullopt},                    {"(deg)", std::nullopt},
        {"longitude (deg) x", std::nullopt},   {"lat..", std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.header);
        EXPECT_EQ(series::KnownColumn(r.header), r.column);
    }
}

// A known name and a word of its language that adds nothing, or a date
// name and a time name joined; a generic word alone is no quantity, nor a
// name with a word of another language.
TEST(CompoundColumns, ANameAndAWordThatAddsNothing) {
    using series::Column;
    using Columns = std::vector<Column>;
    struct Row {
        const char* header;
        Columns columns;
    };
    // The generic word may come first or last, be joined by a particle or hyphen, or be written
    // together, as in "Schattenwert". A date name and a time name joined give the single column
    // Timestamp, not two entries. An empty list means no compound, which includes headers that are
    // plain names, such as "Schatten", so it does not prove that a header is unknown.
    const Row rows[] = {
        {"影子方位角", {Column::ShadowAngle}},      {"影子 方位角", {Column::ShadowAngle}},
        {"阴影方位角 (度)", {Column::ShadowAngle}}, {"影子读数", {Column::ShadowAngle}},
        {"影の方位角", {Column::ShadowAngle}},      {"그림자 방위각", {Column::ShadowAngle}},
        {"그림자의 방위각", {Column::ShadowAngle}}, {"경도 값", {Column::Longitude}},
        {"Shadow azimuth", {Column::ShadowAngle}},  {"Shadow reading", {Column::ShadowAngle}},
        {"Lat deg", {Column::Latitude}},            {"Compass azimuth", {Column::Compass}},
        {"Schattenwert", {Column::ShadowAngle}},    {"Schatten-Azimut", {Column::ShadowAngle}},
        {"ángulo de la sombra", {Column::ShadowAngle}}, {"Valeur de longitude", {Column::Longitude}},
        {"angle d'ombre", {}},  // a name of its own, not a compound
        {"Угол тень", {Column::ShadowAngle}},
        {"날짜/시간", {Column::Timestamp}},         {"日期/时间", {Column::Timestamp}},
        {"Datum/Uhrzeit", {Column::Timestamp}},     {"Fecha/Hora", {Column::Timestamp}},
        {"Lat Grad", {Column::Latitude}},
        {"日付時刻", {Column::Timestamp}},
        // No compound: a generic word alone, two of them, one joined to
        // nothing known or to a name of another language, a name itself.
        {"方位角", {}}, {"azimuth", {}}, {"value", {}}, {"Sun azimuth", {}}, {"影子 azimuth", {}},
        {"Schatten value", {}}, {"angle", {}}, {"角度", {}}, {"角度 值", {}}, {"Winkelwert", {}},
        {"Schatten", {}}, {"Fecha-Hora", {}}, {"", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.header);
        EXPECT_EQ(series::CompoundColumns(r.header), r.columns);
    }
}

}  // namespace
