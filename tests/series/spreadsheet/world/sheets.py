#!/usr/bin/env python3
"""Writes one sheet of readings per locale, headed in the locale's own
language, for make-exports: the readings of ../sheets.py with the west
longitude typed negative, dates and times as real cells shown in the
locale's own short date (CJK dates with their marks, Korean and Chinese
times with theirs), the offsets as numbers in a column headed "time zone",
and a totals row at the end.
    sheets.py FOLDER
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import sheets as base  # noqa: E402  the readings and the cells of ../sheets.py

# site, longitude, latitude, date, time, offset, shadow angle, comment
HEADERS = {
    "es_ES": ["Lugar", "Longitud", "Latitud", "Fecha", "Hora", "Zona horaria", "Sombra", "Comentario"],
    "it_IT": ["Sito", "Longitudine", "Latitudine", "Data", "Ora", "Fuso orario", "Ombra", "Commento"],
    "pt_BR": ["Estação", "Longitude", "Latitude", "Data", "Hora", "Fuso horário", "Sombra", "Comentário"],
    "nl_NL": ["Plaats", "Lengtegraad", "Breedtegraad", "Datum", "Tijd", "Tijdzone", "Schaduw", "Opmerking"],
    "sv_SE": ["Plats", "Longitud", "Latitud", "Datum", "Tid", "Tidszon", "Skugga", "Kommentar"],
    "fi_FI": ["Paikka", "Pituusaste", "Leveysaste", "Päivämäärä", "Aika", "Aikavyöhyke", "Varjo", "Huomautus"],
    "da_DK": ["Sted", "Længdegrad", "Breddegrad", "Dato", "Tid", "Tidszone", "Skygge", "Kommentar"],
    "pl_PL": ["Miejsce", "Długość", "Szerokość", "Data", "Czas", "Strefa czasowa", "Cień", "Uwagi"],
    "cs_CZ": ["Místo", "Délka", "Šířka", "Datum", "Čas", "Časové pásmo", "Stín", "Poznámka"],
    "ru_RU": ["Место", "Долгота", "Широта", "Дата", "Время", "Часовой пояс", "Тень", "Комментарий"],
    "zh_CN": ["地点", "经度", "纬度", "日期", "时间", "时区", "影子", "备注"],
    "ko_KR": ["장소", "경도", "위도", "날짜", "시간", "시간대", "그림자", "비고"],
    "ja_JP": ["地点", "経度", "緯度", "日付", "時刻", "タイムゾーン", "影", "備考"],
    "en_AU": ["Site", "Longitude", "Latitude", "Date", "Time", "Time zone", "Shadow angle", "Comment"],
    "en_CA": ["Site", "Longitude", "Latitude", "Date", "Time", "Time zone", "Shadow angle", "Comment"],
    "en_US": ["Site", "Longitude", "Latitude", "Date", "Time", "Time zone", "Shadow angle", "Comment"],
    "de_CH": ["Ort", "Länge", "Breite", "Datum", "Zeit", "Zeitzone", "Schatten", "Bemerkung"],
    "de_DE": ["Ort", "Länge", "Breite", "Datum", "Uhrzeit", "Zeitzone", "Schatten", "Bemerkung"],
    "fr_CA": ["Lieu", "Longitude", "Latitude", "Date", "Heure", "Fuseau horaire", "Ombre", "Remarque"],
    "fr_FR": ["Lieu", "Longitude", "Latitude", "Date", "Heure", "Fuseau horaire", "Ombre", "Remarque"],
}


def west_negative(lon):
    return round(lon - 360.0, 6) if lon > 180 else lon


def world_row(i, r):
    site, lon, lat, date, clock, offset, shadow, comment = r
    return [base.text_cell(site), base.number_cell(west_negative(lon)), base.number_cell(lat),
            base.date_cell(date), base.time_cell(clock), base.number_cell(offset), base.number_cell(shadow),
            base.text_cell(comment)]


# The short date and the time each locale's spreadsheet shows, in the
# ODF number style's parts: ("d"|"dd"|"m"|"mm"|"yy"|"yyyy", or text).
DATES = {
    "es_ES": ["dd", "/", "mm", "/", "yyyy"], "it_IT": ["dd", "/", "mm", "/", "yy"],
    "pt_BR": ["dd", "/", "mm", "/", "yyyy"], "nl_NL": ["d", "-", "m", "-", "yyyy"],
    "sv_SE": ["yyyy", "-", "mm", "-", "dd"], "fi_FI": ["d", ".", "m", ".", "yyyy"],
    "da_DK": ["dd", "-", "mm", "-", "yy"], "pl_PL": ["dd", ".", "mm", ".", "yyyy"],
    "cs_CZ": ["d", ". ", "m", ". ", "yyyy"], "ru_RU": ["dd", ".", "mm", ".", "yyyy"],
    "zh_CN": ["yyyy", "年", "m", "月", "d", "日"], "ko_KR": ["yyyy", "년 ", "m", "월 ", "d", "일"],
    "ja_JP": ["yyyy", "年", "m", "月", "d", "日"], "en_AU": ["d", "/", "mm", "/", "yy"],
    "en_CA": ["yyyy", "-", "mm", "-", "dd"], "en_US": ["m", "/", "d", "/", "yy"],
    "de_CH": ["dd", ".", "mm", ".", "yy"], "de_DE": ["dd", ".", "mm", ".", "yy"],
    "fr_CA": ["yyyy", "-", "mm", "-", "dd"], "fr_FR": ["dd", "/", "mm", "/", "yyyy"],
}
# Hours, minutes and seconds with their marks where the locale writes them so.
MARKED_TIMES = {"ko_KR": ["시 ", "분 ", "초"], "zh_CN": ["时", "分", "秒"]}


def date_style(parts):
    xml = ""
    for p in parts:
        if p in ("d", "dd"):
            xml += '<number:day number:style="long"/>' if p == "dd" else "<number:day/>"
        elif p in ("m", "mm"):
            xml += '<number:month number:style="long"/>' if p == "mm" else "<number:month/>"
        elif p in ("yy", "yyyy"):
            xml += '<number:year number:style="long"/>' if p == "yyyy" else "<number:year/>"
        else:
            xml += f"<number:text>{p}</number:text>"
    return f'<number:date-style style:name="Nd">{xml}</number:date-style>\n'


def time_style(marks):
    h, m, s = marks
    return ('<number:time-style style:name="Nt"><number:hours/>'
            f'<number:text>{h}</number:text><number:minutes/><number:text>{m}</number:text>'
            f'<number:seconds/><number:text>{s}</number:text></number:time-style>\n')


def main():
    out = Path(sys.argv[1])
    total = sum(r[6] for r in base.READINGS)
    for locale, header in HEADERS.items():
        times = time_style(MARKED_TIMES[locale]) if locale in MARKED_TIMES else base.time_style()
        text = base.sheet(date_style(DATES[locale]), times, header, world_row)
        totals = base.row([base.text_cell("Total"), "<table:table-cell/>" * 5, base.number_cell(total)])
        text = text.replace("</table:table>", totals + "</table:table>", 1)
        (out / f"{locale}.fods").write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
