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

}  // namespace
