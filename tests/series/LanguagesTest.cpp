// Files as people in other countries have them: headers in their own
// languages, offsets in their time-zone columns, and the minus signs that
// spreadsheets and pasted text put in numbers.

#include "series/Columns.h"
#include "tests/series/SeriesTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::Records;
using testing_support::RunSeriesOn;

// The README's reading, 45 at 10:30 on 2001-06-21 at 237.8 E, 37.45 N, the
// clock 7 hours behind UTC, whose Y is 55.6.
std::string Reading(const std::string& header, const std::string& offset = "-7") {
    return header + "\nA,2001-06-21,10:30,237.8,37.45," + offset + ",45\n";
}

TEST(Languages, HeadersInThePeoplesOwnLanguages) {
    // site, date, time, longitude, latitude, offset or zone, shadow angle
    const char* const headers[] = {
        "Lugar,Fecha,Hora,Longitud,Latitud,Diferencia UTC,Sombra",                      // es
        "Local de medição,Data,Hora,Longitude,Latitude,Fuso horário,Sombra",             // pt (site unknown)
        "Sito,Data,Ora,Longitudine,Latitudine,Fuso orario,Ombra",                        // it
        "Lieu,Date,Heure,Longitude,Latitude,Décalage UTC,Ombre",                         // fr
        "Ort,Datum,Zeit,Länge,Breite,Zeitzone,Schatten",                                 // de
        "Plaats,Datum,Tijd,Lengtegraad,Breedtegraad,Tijdzone,Schaduw",                   // nl
        "Plats,Datum,Tid,Longitud,Latitud,Tidszon,Skugga",                               // sv
        "Sted,Dato,Klokkeslett,Lengdegrad,Breddegrad,Tidssone,Skygge",                   // no
        "Sted,Dato,Tid,Længdegrad,Breddegrad,Tidszone,Skygge",                           // da
        "Paikka,Päivämäärä,Aika,Pituusaste,Leveysaste,Aikavyöhyke,Varjo",                // fi
        "Miejsce,Data,Czas,Długość geograficzna,Szerokość geograficzna,Strefa czasowa,Cień",  // pl
        "Místo,Datum,Čas,Zeměpisná délka,Zeměpisná šířka,Časové pásmo,Stín",            // cs
        "Место,Дата,Время,Долгота,Широта,Часовой пояс,Тень",                             // ru
        "地点,日期,时间,经度,纬度,时区,影子",                                              // zh
        "地点,日付,時刻,経度,緯度,タイムゾーン,影",                                        // ja
        "장소,날짜,시간,경도,위도,시간대,그림자",                                          // ko
        // Without accents, in capitals, with units in brackets, full-width.
        "LUGAR,FECHA,HORA,LONGITUD (°),LATITUD [N],DIFERENCIA UTC,SOMBRA (grados)",
        "Ort,Datum,Uhrzeit,Lange,Breite,Zeitzone,Schattenwinkel",
        "Miejsce,Data,Godzina,Dlugosc,Szerokosc,Strefa,Kat cienia",
        "地点,日期,时间,经度（度）,纬度（度）,时区,影子",
    };
    for (const char* header : headers) {
        SCOPED_TRACE(header);
        const auto run = RunSeriesOn(Reading(header), {});
        ASSERT_EQ(run.status, 0) << run.err;
        const auto records = Records(run.out);
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[1][9], "55.6");
    }
}

// An angle alone could be the shadow's or the compass': never guessed.
TEST(Languages, AHeaderOfTwoQuantitiesIsNamedNotGuessed) {
    ASSERT_EQ(series::CandidateColumns("Winkel").size(), 2u);
    EXPECT_FALSE(series::KnownColumn("Winkel"));
    auto run = RunSeriesOn("Ort,Datum,Zeit,Länge,Breite,Zeitzone,Winkel\nA,2001-06-21,10:30,237.8,37.45,-7,45\n", {});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("\"Winkel\" could be the shadow_angle or the compass: name it with --column "
                           "shadow_angle=\"Winkel\""),
              std::string::npos)
        << run.err;
    series::RunOptions options;
    options.quantities.columns = {"shadow_angle=Winkel"};
    run = RunSeriesOn("Ort,Datum,Zeit,Länge,Breite,Zeitzone,Winkel\nA,2001-06-21,10:30,237.8,37.45,-7,45\n", options);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Records(run.out)[1][9], "55.6");
    // Beside a shadow column it is read as nothing, and said so.
    run = RunSeriesOn("Datum,Zeit,Länge,Breite,Zeitzone,Schatten,Winkel\n2001-06-21,10:30,237.8,37.45,-7,45,40\n", {});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("the column \"Winkel\" could be the shadow_angle or the compass, and is read as neither"),
              std::string::npos)
        << run.err;
}

// The hint names a header only when it is the one no quantity took.
TEST(Languages, TheColumnHintNamesOnlyALikelyHeader) {
    auto run = RunSeriesOn("Lugar,Fecha,Hora,Lon,Latitud,Diferencia UTC,Lectura\nA,2001-06-21,10:30,237.8,37.45,-7,45\n", {});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("e.g. --column shadow_angle=\"Lectura\""), std::string::npos) << run.err;
    run = RunSeriesOn("Punto,Fecha,Hora,Este,Latitud,Diferencia UTC,Lectura\nA,2001-06-21,10:30,237.8,37.45,-7,45\n", {});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.find("e.g."), std::string::npos) << run.err;  // three unknown: none guessed
}

// A known name and a word that adds nothing: the quantity, when no other
// header could give it; rivals are named, never guessed.
TEST(Languages, CompoundHeadersOfANameAndAGenericWord) {
    const char* const headers[] = {
        "地点,日期,时间,经度,纬度,时区,影子方位角",         // shadow + azimuth angle
        "地点,日期,时间,经度值,纬度值,时区,阴影 方位角 (度)",
        "장소,날짜,시간,경도,위도,시간대,그림자 방위각",
        "地点,日付,時刻,経度,緯度,タイムゾーン,影の方位角",
        "Ort,Datum,Zeit,Länge,Breite,Zeitzone,Schattenazimut",
        "Lugar,Fecha,Hora,Longitud,Latitud,Diferencia UTC,Azimut de la sombra",
        "site,date,time,lon deg,lat deg,utc offset,shadow azimuth",
    };
    for (const char* header : headers) {
        SCOPED_TRACE(header);
        const auto run = RunSeriesOn(Reading(header), {});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Records(run.out)[1][9], "55.6");
    }
    // Beside the name itself, a compound is carried through untouched.
    auto run = RunSeriesOn("日期,时间,经度,纬度,时区,影子,影子方位角\n2001-06-21,10:30,237.8,37.45,-7,45,300\n", {});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Records(run.out)[1][6], "300");
    EXPECT_EQ(Records(run.out)[1][9], "55.6");
    // Two compounds that could each be the shadow angle: neither is taken.
    run = RunSeriesOn("日期,时间,经度,纬度,时区,影子方位角,影子读数\n2001-06-21,10:30,237.8,37.45,-7,45,300\n", {});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("\"影子方位角\" and \"影子读数\" could each be the shadow_angle: name one with "
                           "--column shadow_angle=\"影子方位角\""),
              std::string::npos)
        << run.err;
    // Two that could each be the compass, beside a shadow angle: read as neither, and said.
    run = RunSeriesOn("日期,时间,经度,纬度,时区,影子,罗盘值,罗盘读数\n2001-06-21,10:30,237.8,37.45,-7,45,40,41\n", {});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("could each be the compass, and none is read as it"), std::string::npos) << run.err;
}

// The missing-column message names the header that came closest.
TEST(Languages, TheHeaderClosestToAMissingQuantityIsNamed) {
    struct Row {
        const char* header;
        const char* said;
    };
    const Row rows[] = {
        {"地点,日期,时间,经度,纬度,时区,影子测量X",
         "the header closest to the shadow angle is \"影子测量X\" (it holds \"影子\"): --column "
         "shadow_angle=\"影子测量X\" takes it"},
        {"Ort,Datum,Zeit,Länge,Breite,Zeitzone,Schattenmessung",
         "the header closest to the shadow angle is \"Schattenmessung\" (it holds \"schatten\")"},
        {"site,date,time,longitude,lattitude,utc offset,shadow",
         "the header closest to the latitude is \"lattitude\" (it is like \"latitude\")"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.header);
        const auto run = RunSeriesOn(Reading(r.header), {});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(r.said), std::string::npos) << run.err;
    }
}

// A date and a time in one cell, as Korean, Chinese and Japanese sheets
// write them, under a timestamp header in any language.
TEST(Languages, CjkDateAndTimeInOneCell) {
    struct Row {
        const char* locale;
        const char* header;
        const char* stamp;
    };
    const Row rows[] = {
        {"ko_KR.UTF-8", "Date/Time", "2001년 6월 21일 10시 30분 0초"},
        {"ko_KR.UTF-8", "날짜/시간", "2001년 6월 21일 오전 10시 30분"},
        {"ko_KR.UTF-8", "일시", "2001. 6. 21. 10:30:00"},
        {"zh_CN.UTF-8", "日期时间", "2001年6月21日10时30分0秒"},
        {"zh_CN.UTF-8", "日期/时间", "2001年6月21日 上午10时30分"},
        {"ja_JP.UTF-8", "日時", "2001年6月21日10時30分"},
        {"C", "timestamp", "2001년 6월 21일 10시 30분"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stamp);
        series::RunOptions options;
        options.localeName = r.locale;
        const std::string file = std::string("site,") + r.header + ",longitude,latitude,utc_offset,shadow_angle\nA," +
                                 r.stamp + ",237.8,37.45,-7,45\n";
        const auto run = RunSeriesOn(file, options);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Records(run.out)[1][8], "55.6");
    }
}

TEST(Languages, OffsetsWhereverPeoplePutThem) {
    const char* const header = "site,date,time,longitude,latitude,Time zone,shadow angle";
    for (const char* offset : {"-7", "-07:00", "-07:00:00", "UTC-7", "GMT-7", "-7.0", "America/Los_Angeles",
                               "\xE2\x88\x92" "7", "\xE2\x88\x92" "07:00"}) {
        SCOPED_TRACE(offset);
        const auto run = RunSeriesOn(Reading(header, offset), {});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Records(run.out)[1][9], "55.6");
    }
    // A zone's name in a column headed as an offset, and an offset column headed UTC.
    for (const char* offsetHeader : {"utc_offset", "UTC", "Diferencia UTC"}) {
        SCOPED_TRACE(offsetHeader);
        const std::string h = std::string("site,date,time,longitude,latitude,") + offsetHeader + ",shadow angle";
        for (const char* offset : {"America/Los_Angeles", "-7"}) {
            const auto run = RunSeriesOn(Reading(h, offset), {});
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(Records(run.out)[1][9], "55.6");
        }
    }
    // An abbreviation is still no zone, and no offset either.
    const auto run = RunSeriesOn(Reading(header, "PDT"), {});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("bad time_zone \"PDT\""), std::string::npos) << run.err;
}

TEST(Languages, MinusSignsFromSpreadsheetsAndPastedText) {
    // U+2212, U+2012, U+2013, U+FE63, U+FF0D before the longitude west.
    for (const char* minus : {"\xE2\x88\x92", "\xE2\x80\x92", "\xE2\x80\x93", "\xEF\xB9\xA3", "\xEF\xBC\x8D"}) {
        const std::string file = "date,time,longitude,latitude,utc_offset,shadow_angle\n2001-06-21,10:30," +
                                 std::string(minus) + "122.2,37.45," + minus + "7,45\n";
        const auto run = RunSeriesOn(file, {});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Records(run.out)[1][8], "55.6");
    }
    series::RunOptions options;
    options.quantities.longitude = "\xE2\x88\x92" "122.2";
    const auto option = RunSeriesOn("date,time,latitude,utc_offset,shadow_angle\n2001-06-21,10:30,37.45,-7,45\n", options);
    ASSERT_EQ(option.status, 0) << option.err;
    // A bad number shows its sign escaped, so it is not taken for "-".
    const auto bad = RunSeriesOn("date,time,longitude,latitude,utc_offset,shadow_angle\n"
                                 "2001-06-21,10:30,\xE2\x88\x92" "122.2x,37.45,-7,45\n",
                                 {});
    EXPECT_NE(bad.err.find("bad longitude \"\\u2212122.2x\""), std::string::npos) << bad.err;
}

// Dates of every locale, never guessed.
TEST(Languages, DatesOfEveryLocaleNeverGuessed) {
    struct Row {
        const char* locale;
        const char* date;
        const char* longitude;  // in the locale's numbers
    };
    const Row readable[] = {
        {"da_DK", "21-06-01", "237,8"},   {"da_DK", "21-06-2001", "237,8"}, {"cs_CZ", "21. 6. 2001", "237,8"},
        {"pl_PL", "21.06.2001", "237,8"}, {"es_ES", "21/06/2001", "237,8"}, {"fi_FI", "21.6.2001", "237,8"},
        {"de_CH", "21.06.01", "237.8"},   {"en_AU", "21/06/01", "237.8"},   {"en_CA", "2001-06-21", "237.8"},
        {"zh_CN", "01年6月21日", "237.8"}, {"zh_CN", "2001年6月21日", "237.8"}, {"ja_JP", "2001年6月21日", "237.8"},
        {"ko_KR", "2001년 6월 21일", "237.8"}, {"ko_KR", "01년 6월 21일", "237.8"}, {"ru_RU", "2001/06/21", "237,8"},
        {"sv_SE", "2001.06.21", "237,8"},
    };
    for (const Row& r : readable) {
        SCOPED_TRACE(std::string(r.locale) + " " + r.date);
        series::RunOptions options;
        options.localeName = r.locale;
        options.delimiter = ";";
        const std::string file = "date;time;longitude;latitude;utc_offset;shadow_angle\n" + std::string(r.date) +
                                 ";10:30;" + r.longitude + ";" + (r.longitude[3] == ',' ? "37,45" : "37.45") + ";-7;45\n";
        const auto run = RunSeriesOn(file, options);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Records(run.out, ';')[1][9], "2001-06-21T17:30:00Z");
    }
    // Two digits first with another separator than the locale's: refused, with both readings.
    series::RunOptions polish;
    polish.localeName = "pl_PL";
    polish.delimiter = ";";
    const auto run = RunSeriesOn("date;time;longitude;latitude;utc_offset;shadow_angle\n01-6-21;10:30;237,8;37,45;-7;45\n",
                                 polish);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("bad date \"01-6-21\": could be 2021-06-01 or 2001-06-21: give the order with --date-format"),
              std::string::npos)
        << run.err;
}

TEST(Languages, TimesWithTheirHourAndMinuteMarks) {
    struct Row {
        const char* locale;
        const char* time;
        const char* utc;
    };
    const Row rows[] = {
        {"ko_KR", "10시 30분 0초", "17:30:00"}, {"ko_KR", "오전 10시 30분", "17:30:00"},
        {"ko_KR", "오후 2시 30분", "21:30:00"}, {"zh_CN", "10时30分0秒", "17:30:00"},
        {"zh_CN", "下午2时30分", "21:30:00"},   {"ja_JP", "14時30分", "21:30:00"},
        {"ja_JP", "午後2時30分", "21:30:00"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.locale) + " " + r.time);
        series::RunOptions options;
        options.localeName = r.locale;
        const auto run = RunSeriesOn("date,time,longitude,latitude,utc_offset,shadow_angle\n2001-06-21," +
                                         std::string(r.time) + ",237.8,37.45,-7,45\n",
                                     options);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Records(run.out)[1][9], std::string("2001-06-21T") + r.utc + "Z");
    }
    series::RunOptions korean;
    korean.localeName = "ko_KR";
    for (const char* bad : {"오후 13시 30분", "10시 61분", "10시 30", "시 30분"}) {
        SCOPED_TRACE(bad);
        const auto run = RunSeriesOn("date,time,longitude,latitude,utc_offset,shadow_angle\n2001-06-21," +
                                         std::string(bad) + ",237.8,37.45,-7,45\n",
                                     korean);
        EXPECT_EQ(run.status, 1);
    }
}

// A totals row or a remark passes through with its own fields; it is no
// bad reading.
TEST(Languages, ARowThatIsNoReadingPassesThrough) {
    const std::string file =
        "Lugar,Sombra,Fecha,Hora,Longitud,Latitud,Diferencia UTC,y\n"
        "A,45,2001-06-21,10:30,237.8,37.45,-7,\n"
        "Total,45,,,,,,196.1\n"
        "nota: el sol entre nubes,,,,,,,\n";
    const auto run = RunSeriesOn(file, {});
    EXPECT_EQ(run.status, 0) << run.err;
    const auto records = Records(run.out);
    ASSERT_EQ(records.size(), 4u);
    // The sheet's own y column is the user's: kept, the answers after it.
    EXPECT_EQ(records[0][10], "umbrant_y");
    EXPECT_EQ(records[1][7], "");
    EXPECT_EQ(records[1][10], "55.6");
    EXPECT_EQ(records[2][7], "196.1");  // its sum kept where it stands
    EXPECT_EQ(records[2].back(), "not a reading");
    EXPECT_EQ(records[3].back(), "not a reading");
    EXPECT_NE(run.err.find(":3: not a reading"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("bad"), std::string::npos) << run.err;
    // A reading whose fields are there but bad stays a bad reading.
    const auto bad = RunSeriesOn("Lugar,Sombra,Fecha,Hora,Longitud,Latitud,Diferencia UTC\nA,45,2001-06-21,,237.8,37.45,-7\n", {});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("bad time"), std::string::npos) << bad.err;
}

}  // namespace
