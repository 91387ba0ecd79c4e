// The header names of the quantities in the languages of the people who
// read sun compasses, as they head their spreadsheet columns: the words of
// their dictionaries and of their locales (CLDR's names of "time zone",
// the spreadsheets' own column names), full and short, and the generic
// words they join to a name ("影子方位角", "Schattenwert", "ángulo de
// sombra"). Each is matched as MatchKey matches any header: letter case,
// accents, blanks, "-" and "_" and a trailing remark in brackets aside. A
// name listed for two quantities is ambiguous and never taken for either.

#include "series/HeaderNames.h"

namespace series {
namespace {

using C = Column;
using W = std::string_view;

// Each row gives one spelling and its quantity. Differences such as "diferencia horaria" go to
// UtcOffset, zones such as "zona horaria" to TimeZone, and words for a place to Series. A name may
// recur in another language's table with the same quantity, as "longitud" does in kSwedish; a new
// name has to keep that agreement, or it becomes ambiguous.
constexpr HeaderName kSpanish[] = {
    {"longitud", C::Longitude}, {"latitud", C::Latitude}, {"fecha", C::Date}, {"hora", C::Time},
    {"fecha y hora", C::Timestamp}, {"fecha hora", C::Timestamp}, {"diferencia utc", C::UtcOffset},
    {"diferencia horaria", C::UtcOffset}, {"desfase utc", C::UtcOffset}, {"desfase horario", C::UtcOffset},
    {"zona horaria", C::TimeZone}, {"huso horario", C::TimeZone}, {"sombra", C::ShadowAngle},
    {"ángulo de sombra", C::ShadowAngle}, {"lugar", C::Series}, {"sitio", C::Series}, {"estación", C::Series},
    {"serie", C::Series}, {"brújula", C::Compass}, {"rumbo", C::Compass}, {"rumbo magnético", C::Compass},
};
// Longitude and latitude have no row, as Portuguese spells both like English. "data" alone stands
// only in this table, though it is the Italian and Polish word too; their tables list just the
// compounds made with it.
constexpr HeaderName kPortuguese[] = {
    {"data", C::Date}, {"data e hora", C::Timestamp}, {"data hora", C::Timestamp},
    {"diferença utc", C::UtcOffset}, {"diferença horária", C::UtcOffset}, {"fuso horário", C::TimeZone},
    {"fuso", C::TimeZone}, {"ângulo da sombra", C::ShadowAngle}, {"série", C::Series},
    {"bússola", C::Compass}, {"rumo", C::Compass}, {"rumo magnético", C::Compass},
    // shared with Spanish
    {"hora", C::Time}, {"sombra", C::ShadowAngle}, {"lugar", C::Series},
};
// "angolo ombra" has its own row because the joining words in kItalianBefore all carry a
// preposition, so none of them would give it.
constexpr HeaderName kItalian[] = {
    {"longitudine", C::Longitude}, {"latitudine", C::Latitude}, {"ora", C::Time}, {"orario", C::Time},
    {"data e ora", C::Timestamp}, {"data ora", C::Timestamp}, {"differenza utc", C::UtcOffset},
    {"scostamento utc", C::UtcOffset}, {"fuso orario", C::TimeZone}, {"ombra", C::ShadowAngle},
    {"angolo d'ombra", C::ShadowAngle}, {"angolo ombra", C::ShadowAngle}, {"luogo", C::Series},
    {"sito", C::Series}, {"stazione", C::Series}, {"bussola", C::Compass}, {"rilevamento", C::Compass},
    {"rilevamento magnetico", C::Compass},
};
// Words spelled as in English, such as "date", "longitude" and "latitude", have no row here. "cap"
// is listed only with its adjective.
constexpr HeaderName kFrench[] = {
    {"heure", C::Time}, {"date et heure", C::Timestamp}, {"date heure", C::Timestamp},
    {"horodatage", C::Timestamp}, {"décalage utc", C::UtcOffset}, {"décalage horaire", C::UtcOffset},
    {"écart utc", C::UtcOffset}, {"fuseau horaire", C::TimeZone}, {"fuseau", C::TimeZone},
    {"ombre", C::ShadowAngle}, {"angle d'ombre", C::ShadowAngle}, {"lieu", C::Series},
    {"boussole", C::Compass}, {"relèvement", C::Compass}, {"relèvement magnétique", C::Compass},
    {"cap magnétique", C::Compass},
};
// "längengrad" and "breitengrad" need rows of their own: "länge" joined with "grad" from
// kGermanAfter gives "längegrad", without the linking n. "datum/zeit" is listed with its slash,
// which is not among the characters that matching sets aside.
constexpr HeaderName kGerman[] = {
    {"länge", C::Longitude}, {"längengrad", C::Longitude}, {"geogr länge", C::Longitude},
    {"breite", C::Latitude}, {"breitengrad", C::Latitude}, {"geogr breite", C::Latitude}, {"datum", C::Date},
    {"zeit", C::Time}, {"uhrzeit", C::Time}, {"datum und zeit", C::Timestamp},
    {"datum und uhrzeit", C::Timestamp}, {"datum/zeit", C::Timestamp}, {"zeitstempel", C::Timestamp},
    {"utc versatz", C::UtcOffset}, {"utc abweichung", C::UtcOffset}, {"zeitverschiebung", C::UtcOffset},
    {"zeitzone", C::TimeZone}, {"schatten", C::ShadowAngle}, {"schattenwinkel", C::ShadowAngle},
    {"ort", C::Series}, {"standort", C::Series}, {"messpunkt", C::Series}, {"kompass", C::Compass},
    {"peilung", C::Compass}, {"magnetische peilung", C::Compass}, {"missweisende peilung", C::Compass},
};
// "datum" alone is left to kGerman, which gives it the same quantity. "lengtegraad" and
// "breedtegraad" are spelled out because kDutchAfter has "graden" but not "graad".
constexpr HeaderName kDutch[] = {
    {"lengtegraad", C::Longitude}, {"lengte", C::Longitude}, {"breedtegraad", C::Latitude},
    {"breedte", C::Latitude}, {"tijd", C::Time}, {"datum en tijd", C::Timestamp}, {"tijdstempel", C::Timestamp},
    {"utc afwijking", C::UtcOffset}, {"utc verschil", C::UtcOffset}, {"tijdsverschil", C::UtcOffset},
    {"tijdzone", C::TimeZone}, {"schaduw", C::ShadowAngle}, {"schaduwhoek", C::ShadowAngle},
    {"plaats", C::Series}, {"locatie", C::Series}, {"meetpunt", C::Series}, {"reeks", C::Series},
    {"kompas", C::Compass}, {"peiling", C::Compass}, {"kompaskoers", C::Compass},
};
// "skuggvinkel" is listed in full because the compound drops the last letter of "skugga"; joining
// "vinkel" from kSwedishAfter would give "skuggavinkel".
constexpr HeaderName kSwedish[] = {
    {"tid", C::Time}, {"klockslag", C::Time}, {"datum och tid", C::Timestamp}, {"tidsstämpel", C::Timestamp},
    {"utc förskjutning", C::UtcOffset}, {"utc avvikelse", C::UtcOffset}, {"tidsskillnad", C::UtcOffset},
    {"tidszon", C::TimeZone}, {"skugga", C::ShadowAngle}, {"skuggvinkel", C::ShadowAngle},
    {"plats", C::Series}, {"kompass", C::Compass}, {"bäring", C::Compass}, {"kompassbäring", C::Compass},
    // shared with German and Spanish
    {"datum", C::Date}, {"longitud", C::Longitude}, {"latitud", C::Latitude},
};
// "tid" and "kompass" have no row here; kSwedish lists both with the quantity they have in
// Norwegian.
constexpr HeaderName kNorwegian[] = {
    {"lengdegrad", C::Longitude}, {"lengde", C::Longitude}, {"breddegrad", C::Latitude}, {"bredde", C::Latitude},
    {"dato", C::Date}, {"klokkeslett", C::Time}, {"dato og tid", C::Timestamp}, {"tidsstempel", C::Timestamp},
    {"utc forskyvning", C::UtcOffset}, {"tidsforskjell", C::UtcOffset}, {"tidssone", C::TimeZone},
    {"skygge", C::ShadowAngle}, {"skyggevinkel", C::ShadowAngle}, {"sted", C::Series}, {"stasjon", C::Series},
    {"kompasskurs", C::Compass},
};
// "kompaskurs" is spelled out since "kurs" is not among the words of kDanishAfter.
constexpr HeaderName kDanish[] = {
    {"længdegrad", C::Longitude}, {"længde", C::Longitude}, {"klokkeslæt", C::Time},
    {"utc forskydning", C::UtcOffset}, {"tidsforskel", C::UtcOffset}, {"tidszone", C::TimeZone},
    {"pejling", C::Compass}, {"kompaskurs", C::Compass},
    // shared with Norwegian, Swedish and Dutch
    {"dato", C::Date}, {"tid", C::Time}, {"breddegrad", C::Latitude}, {"skygge", C::ShadowAngle},
    {"sted", C::Series}, {"kompas", C::Compass},
};
// "pvm" and "klo" are the everyday Finnish abbreviations for the date and the time of day.
constexpr HeaderName kFinnish[] = {
    {"pituusaste", C::Longitude}, {"pituus", C::Longitude}, {"leveysaste", C::Latitude}, {"leveys", C::Latitude},
    {"päivämäärä", C::Date}, {"pvm", C::Date}, {"aika", C::Time}, {"kellonaika", C::Time}, {"klo", C::Time},
    {"aikaleima", C::Timestamp}, {"utc poikkeama", C::UtcOffset}, {"aikaero", C::UtcOffset},
    {"aikavyöhyke", C::TimeZone}, {"varjo", C::ShadowAngle}, {"varjokulma", C::ShadowAngle},
    {"paikka", C::Series}, {"asema", C::Series}, {"sarja", C::Series}, {"kompassi", C::Compass},
    {"suuntima", C::Compass}, {"kompassisuunta", C::Compass},
};
// Polish puts the second noun in the genitive, so "kąt cienia" needs its own row: "kąt" from
// kPolishBefore joined to the listed "cień" gives "kąt cień".
constexpr HeaderName kPolish[] = {
    {"długość geograficzna", C::Longitude}, {"długość", C::Longitude}, {"szerokość geograficzna", C::Latitude},
    {"szerokość", C::Latitude}, {"czas", C::Time}, {"godzina", C::Time}, {"data i czas", C::Timestamp},
    {"data i godzina", C::Timestamp}, {"znacznik czasu", C::Timestamp}, {"przesunięcie utc", C::UtcOffset},
    {"różnica czasu", C::UtcOffset}, {"strefa czasowa", C::TimeZone}, {"strefa", C::TimeZone},
    {"cień", C::ShadowAngle}, {"kąt cienia", C::ShadowAngle}, {"miejsce", C::Series}, {"stanowisko", C::Series},
    {"stacja", C::Series}, {"seria", C::Series}, {"namiar", C::Compass}, {"namiar magnetyczny", C::Compass},
};
// "úhel stínu" is the genitive of "stín" and is listed for the same reason. "azimut" names a
// quantity here only with "magnetický"; alone it is just a joining word in kCzechBefore.
constexpr HeaderName kCzech[] = {
    {"zeměpisná délka", C::Longitude}, {"délka", C::Longitude}, {"zeměpisná šířka", C::Latitude},
    {"šířka", C::Latitude}, {"čas", C::Time}, {"datum a čas", C::Timestamp}, {"časové razítko", C::Timestamp},
    {"posun utc", C::UtcOffset}, {"časový posun", C::UtcOffset}, {"časové pásmo", C::TimeZone},
    {"pásmo", C::TimeZone}, {"stín", C::ShadowAngle}, {"úhel stínu", C::ShadowAngle}, {"místo", C::Series},
    {"lokalita", C::Series}, {"stanice", C::Series}, {"magnetický azimut", C::Compass},
};
// "угол тени" is again a genitive, of "тень". The offsets are listed with and without "от" and
// "с", as such small words are not set aside in matching. "азимут" without its adjective is only a
// joining word.
constexpr HeaderName kRussian[] = {
    {"долгота", C::Longitude}, {"широта", C::Latitude}, {"дата", C::Date}, {"время", C::Time},
    {"дата и время", C::Timestamp}, {"метка времени", C::Timestamp}, {"смещение utc", C::UtcOffset},
    {"смещение от utc", C::UtcOffset}, {"разница с utc", C::UtcOffset}, {"часовой пояс", C::TimeZone},
    {"пояс", C::TimeZone}, {"тень", C::ShadowAngle}, {"угол тени", C::ShadowAngle}, {"место", C::Series},
    {"участок", C::Series}, {"станция", C::Series}, {"серия", C::Series}, {"точка", C::Series},
    {"компас", C::Compass}, {"магнитный азимут", C::Compass}, {"пеленг", C::Compass},
};
// 影角, 阴影角 and 磁方位角 can also be made from 影, 阴影 and 磁方位 with 角 from kChineseAfter. Both ways lead
// to the same quantity, so the repetition causes no ambiguity.
constexpr HeaderName kChinese[] = {
    {"经度", C::Longitude}, {"纬度", C::Latitude}, {"日期", C::Date}, {"时间", C::Time},
    {"日期时间", C::Timestamp}, {"时间戳", C::Timestamp}, {"utc偏移", C::UtcOffset}, {"时差", C::UtcOffset},
    {"时区", C::TimeZone}, {"影子", C::ShadowAngle}, {"影", C::ShadowAngle}, {"阴影", C::ShadowAngle},
    {"影角", C::ShadowAngle}, {"阴影角", C::ShadowAngle},
    {"地点", C::Series}, {"站点", C::Series}, {"系列", C::Series}, {"罗盘", C::Compass},
    {"指南针", C::Compass}, {"磁方位", C::Compass}, {"磁方位角", C::Compass},
};
// 影 and 地点 stand in kChinese as well, with the same quantities. 時間 is a time while the longer 時間帯
// is a zone, so the two need separate rows.
constexpr HeaderName kJapanese[] = {
    {"経度", C::Longitude}, {"緯度", C::Latitude}, {"日付", C::Date}, {"時刻", C::Time}, {"時間", C::Time},
    {"日時", C::Timestamp}, {"タイムスタンプ", C::Timestamp}, {"utcオフセット", C::UtcOffset},
    {"時差", C::UtcOffset}, {"タイムゾーン", C::TimeZone}, {"時間帯", C::TimeZone}, {"影", C::ShadowAngle},
    {"影の角度", C::ShadowAngle}, {"地点", C::Series}, {"場所", C::Series}, {"観測点", C::Series},
    {"コンパス", C::Compass}, {"方位磁針", C::Compass},
};
// Blanks do not count in matching, so the one row "그림자 각도" also covers the header written without
// the blank.
constexpr HeaderName kKorean[] = {
    {"경도", C::Longitude}, {"위도", C::Latitude}, {"날짜", C::Date}, {"시간", C::Time}, {"시각", C::Time},
    {"날짜 및 시간", C::Timestamp}, {"일시", C::Timestamp}, {"타임스탬프", C::Timestamp},
    {"utc 오프셋", C::UtcOffset}, {"시차", C::UtcOffset}, {"시간대", C::TimeZone},
    {"표준시간대", C::TimeZone}, {"그림자", C::ShadowAngle}, {"그림자 각도", C::ShadowAngle},
    {"장소", C::Series}, {"지점", C::Series}, {"관측소", C::Series}, {"나침반", C::Compass},
    {"자기 방위", C::Compass},
};
// "azimuth angle" is an entry beside "azimuth" and "angle", so that a single joining covers the
// pair. "azimutwinkel", "azimuthoek" and "azimutvinkel" do the same in the German, Dutch and
// Swedish lists.
constexpr W kEnglishAfter[] = {"angle", "azimuth", "azimuth angle", "value", "reading", "degrees", "deg"};
constexpr W kSpanishAfter[] = {"grados", "valor"};
// The article belongs to the entry because the names are listed without one: "ángulo de la" and
// "sombra" make "ángulo de la sombra". Spanish accepts both "azimut" and "acimut".
constexpr W kSpanishBefore[] = {"ángulo de", "ángulo de la", "azimut de", "azimut de la", "acimut de", "acimut de la", "valor de", "lectura de"};
constexpr W kPortugueseAfter[] = {"graus", "valor"};
// The preposition contracts with the article by gender: "da" goes with a feminine name such as
// "sombra", "do" with a masculine one such as "rumo".
constexpr W kPortugueseBefore[] = {"ângulo de", "ângulo da", "ângulo do", "azimute de", "azimute da", "azimute do", "valor de", "valor da", "leitura de", "leitura da"};
constexpr W kItalianAfter[] = {"gradi", "valore"};
// The elided forms keep their apostrophe: "angolo dell'" and "ombra" make "angolo dell'ombra",
// which kItalian does not list itself.
constexpr W kItalianBefore[] = {"angolo di", "angolo d'", "angolo dell'", "azimut di", "azimut dell'", "valore di", "lettura di"};
constexpr W kFrenchAfter[] = {"degrés", "valeur"};
constexpr W kFrenchBefore[] = {"angle de", "angle d'", "azimut de", "azimut d'", "valeur de", "lecture de"};
// German, Dutch, the Scandinavian languages and Finnish put the generic word last in a compound,
// so they have no list of words before a name: "kompass" and "ablesung" make "kompassablesung".
constexpr W kGermanAfter[] = {"winkel", "azimut", "azimutwinkel", "wert", "ablesung", "grad"};
constexpr W kDutchAfter[] = {"hoek", "azimut", "azimuthoek", "waarde", "aflezing", "graden"};
constexpr W kSwedishAfter[] = {"vinkel", "azimut", "azimutvinkel", "värde", "avläsning", "grader"};
// Norwegian headers may have either spelling, "asimut" or "azimut".
constexpr W kNorwegianAfter[] = {"vinkel", "asimut", "azimut", "verdi", "avlesning", "grader"};
constexpr W kDanishAfter[] = {"vinkel", "azimut", "værdi", "aflæsning", "grader"};
constexpr W kFinnishAfter[] = {"kulma", "atsimuutti", "arvo", "lukema", "asteet"};
constexpr W kPolishAfter[] = {"stopnie"};
constexpr W kPolishBefore[] = {"kąt", "azymut", "wartość", "odczyt"};
constexpr W kCzechAfter[] = {"stupně"};
constexpr W kCzechBefore[] = {"úhel", "azimut", "hodnota", "odečet"};
constexpr W kRussianAfter[] = {"градусы", "град"};
// "отсчёт" is given with ё and with е, as Russian text often prints the one for the other.
constexpr W kRussianBefore[] = {"угол", "азимут", "значение", "отсчёт", "отсчет"};
constexpr W kChineseAfter[] = {"角", "角度", "方位角", "方位", "值", "读数", "度", "度数"};
// The entries starting with の carry the particle that links two nouns: 影 and の方位角 make 影の方位角,
// while plain 方位角 gives the form without it. The entries with 의 in kKoreanAfter work the same way.
constexpr W kJapaneseAfter[] = {"角", "角度", "方位角", "方位", "値", "読み", "読み取り", "度", "の角度", "の方位角", "の方位", "の値"};
constexpr W kKoreanAfter[] = {"각", "각도", "방위각", "방위", "값", "판독값", "도", "의 각도", "의 방위각", "의 방위", "의 값"};

// Names of no one language.
constexpr HeaderName kEveryLanguage[] = {
    // An offset column headed by what it is an offset from.
    {"utc", C::UtcOffset}, {"gmt", C::UtcOffset},
    // An angle alone: the shadow's or the compass'.
    {"angle", C::ShadowAngle}, {"angle", C::Compass}, {"winkel", C::ShadowAngle}, {"winkel", C::Compass},
    {"ángulo", C::ShadowAngle}, {"ángulo", C::Compass}, {"angolo", C::ShadowAngle}, {"angolo", C::Compass},
    {"hoek", C::ShadowAngle}, {"hoek", C::Compass}, {"vinkel", C::ShadowAngle}, {"vinkel", C::Compass},
    {"kulma", C::ShadowAngle}, {"kulma", C::Compass}, {"kąt", C::ShadowAngle}, {"kąt", C::Compass},
    {"úhel", C::ShadowAngle}, {"úhel", C::Compass}, {"угол", C::ShadowAngle}, {"угол", C::Compass},
    {"角度", C::ShadowAngle}, {"角度", C::Compass}, {"각도", C::ShadowAngle}, {"각도", C::Compass},
};

// Each row holds the language, its header names, the words joined after a name and those joined
// before it. The last two lists have the same type, so swapping them would go unnoticed. {} stands
// for a list the language does not have; English brings only its joining words. A new language
// needs a row here as well as its tables, or kHeaderLanguages does not lead to them.
constexpr HeaderLanguage kLanguages[] = {
    {"English", {}, kEnglishAfter, {}},
    {"Spanish", kSpanish, kSpanishAfter, kSpanishBefore},
    {"Portuguese", kPortuguese, kPortugueseAfter, kPortugueseBefore},
    {"Italian", kItalian, kItalianAfter, kItalianBefore},
    {"French", kFrench, kFrenchAfter, kFrenchBefore},
    {"German", kGerman, kGermanAfter, {}},
    {"Dutch", kDutch, kDutchAfter, {}},
    {"Swedish", kSwedish, kSwedishAfter, {}},
    {"Norwegian", kNorwegian, kNorwegianAfter, {}},
    {"Danish", kDanish, kDanishAfter, {}},
    {"Finnish", kFinnish, kFinnishAfter, {}},
    {"Polish", kPolish, kPolishAfter, kPolishBefore},
    {"Czech", kCzech, kCzechAfter, kCzechBefore},
    {"Russian", kRussian, kRussianAfter, kRussianBefore},
    {"Chinese", kChinese, kChineseAfter, {}},
    {"Japanese", kJapanese, kJapaneseAfter, {}},
    {"Korean", kKorean, kKoreanAfter, {}},
};

}  // namespace

// The span owns nothing: it points at kLanguages, which has static storage and so lasts as long as
// the program. It is initialized at compile time, so the start-up code of other files can already
// use it.
const std::span<const HeaderLanguage> kHeaderLanguages = kLanguages;
// The angle words in this table have two rows each on purpose. Removing one row of a pair, say
// "winkel" for Compass, would leave the word with a single quantity and end its ambiguity. As
// accents are set aside, "ángulo" also stands for the Portuguese "ângulo".
const std::span<const HeaderName> kLanguageFreeHeaderNames = kEveryLanguage;

}  // namespace series
