#!/usr/bin/env python3
"""Writes the sheets of readings that make-exports saves as CSV.

The readings are those of docs/examples (237.8 E, 37.45 N, 2001-06-21, the
clock 7 hours behind GMT) and two more sites east of Greenwich, where the
offset is written without a sign. Dates and times are real date and time
cells, shown in the locale's own short date unless a sheet sets a format.
"""
import sys
from pathlib import Path

# site, longitude, latitude, date, time (h, m, s, fraction), offset, shadow angle, comment
READINGS = [
    ("A", 237.8, 37.45, "2001-06-21", (10, 30, 0, 0.0), -7, 45, ""),
    ("A", 237.8, 37.45, "2001-06-21", (10, 30, 0, 0.0), -7, 300, "mark on the ridge"),
    ("A", 237.8, 37.45, "2001-06-21", (12, 30, 0, 0.0), -7, 45, ""),
    ("B", 13.4, 52.5, "2001-06-21", (14, 15, 30, 0.0), 2, 120.5, "Berlin, summer time"),
    ("B", 13.4, 52.5, "2001-06-21", (16, 45, 0, 0.0), 2, 200.25, ""),
    ("C", 77.2, 28.6, "2001-12-03", (9, 10, 0, 0.0), 5.5, 80, "half-hour offset"),
]
# The same moments with fractions of a second: .5 rounds up, .49 down.
FRACTIONS = [(10, 29, 59, 0.5), (10, 30, 0, 0.49), (12, 30, 0, 0.25),
             (14, 15, 29, 0.75), (16, 44, 59, 0.5), (9, 10, 0, 0.0)]
ZONES = ["America/Los_Angeles"] * 3 + ["Europe/Berlin"] * 2 + ["Asia/Kolkata"]

HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
"""


def styles(date_style, time_style):
    return (date_style + time_style +
            '<style:style style:name="cd" style:family="table-cell" style:data-style-name="Nd"/>\n'
            '<style:style style:name="ct" style:family="table-cell" style:data-style-name="Nt"/>\n'
            '<style:style style:name="cdt" style:family="table-cell" style:data-style-name="Ndt"/>\n'
            '</office:automatic-styles>\n'
            '<office:body><office:spreadsheet><table:table table:name="Readings">\n')


# The locale's own short date: format-source="language".
LOCALE_DATE = ('<number:date-style style:name="Nd" number:format-source="language">'
               '<number:day/><number:text>/</number:text><number:month/><number:text>/</number:text>'
               '<number:year number:style="long"/></number:date-style>\n')


def date_style(order, sep, long_year):
    """An explicit numeric date style: order is a string of d, m and y."""
    parts = {"d": '<number:day number:style="long"/>', "m": '<number:month number:style="long"/>',
             "y": '<number:year number:style="long"/>' if long_year else '<number:year/>'}
    body = f'<number:text>{sep}</number:text>'.join(parts[c] for c in order)
    return f'<number:date-style style:name="Nd">{body}</number:date-style>\n'


# Each locale's default short date, as the spreadsheet program sets it on a typed date.
LOCALE_DATES = {
    "en_US": date_style("mdy", "/", False), "en_GB": date_style("dmy", "/", True),
    "de_DE": date_style("dmy", ".", False), "fr_FR": date_style("dmy", "/", True),
    "ja_JP": date_style("ymd", "/", True),
}
MDY_SHORT = ('<number:date-style style:name="Nd"><number:month number:style="long"/><number:text>/</number:text>'
             '<number:day number:style="long"/><number:text>/</number:text><number:year/></number:date-style>\n')
DMY_SHORT = ('<number:date-style style:name="Nd"><number:day number:style="long"/><number:text>.</number:text>'
             '<number:month number:style="long"/><number:text>.</number:text><number:year/></number:date-style>\n')


def time_style(seconds=True, decimals=0, am_pm=False, long_hours=True):
    hours = '<number:hours number:style="long"/>' if long_hours else '<number:hours/>'
    parts = hours + '<number:text>:</number:text><number:minutes number:style="long"/>'
    if seconds:
        parts += '<number:text>:</number:text><number:seconds number:style="long"'
        parts += f' number:decimal-places="{decimals}"/>' if decimals else '/>'
    if am_pm:
        parts += '<number:text> </number:text><number:am-pm/>'
    return f'<number:time-style style:name="Nt">{parts}</number:time-style>\n'


DATETIME = ('<number:date-style style:name="Ndt" number:format-source="language">'
            '<number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/>'
            '<number:text>-</number:text><number:day number:style="long"/><number:text> </number:text>'
            '<number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/>'
            '<number:text>:</number:text><number:seconds number:style="long"/></number:date-style>\n')


def text_cell(value):
    value = value.replace("&", "&amp;").replace("<", "&lt;")
    return f'<table:table-cell office:value-type="string"><text:p>{value}</text:p></table:table-cell>'


def number_cell(value):
    return f'<table:table-cell office:value-type="float" office:value="{value}"><text:p>{value}</text:p></table:table-cell>'


def date_cell(iso):
    return f'<table:table-cell table:style-name="cd" office:value-type="date" office:date-value="{iso}"><text:p>{iso}</text:p></table:table-cell>'


def time_value(h, m, s, f):
    return f"PT{h:02d}H{m:02d}M{s + f:09.6f}S"


def time_cell(clock):
    return f'<table:table-cell table:style-name="ct" office:value-type="time" office:time-value="{time_value(*clock)}"><text:p>t</text:p></table:table-cell>'


def datetime_cell(iso, clock):
    h, m, s, _ = clock
    value = f"{iso}T{h:02d}:{m:02d}:{s:02d}"
    return f'<table:table-cell table:style-name="cdt" office:value-type="date" office:date-value="{value}"><text:p>{value}</text:p></table:table-cell>'


def row(cells):
    return "<table:table-row>" + "".join(cells) + "</table:table-row>\n"


def sheet(date_style, time_st, header, make_row):
    body = row(text_cell(h) for h in header)
    for i, reading in enumerate(READINGS):
        body += row(make_row(i, reading))
    return HEAD + styles(date_style, time_st) + body + "</table:table></office:spreadsheet></office:body></office:document>\n"


HEADER = ["Site", "Lon", "Lat", "Date", "Time", "GMT offset", "Shadow angle (deg)", "Comment"]


def plain_row(clocks=None):
    def make(i, r):
        site, lon, lat, date, clock, offset, shadow, comment = r
        return [text_cell(site), number_cell(lon), number_cell(lat), date_cell(date),
                time_cell(clocks[i] if clocks else clock), number_cell(offset), number_cell(shadow),
                text_cell(comment)]
    return make


def zone_row(i, r):
    site, lon, lat, date, clock, offset, shadow, comment = r
    return [text_cell(site), number_cell(lon), number_cell(lat), datetime_cell(date, clock),
            text_cell(ZONES[i]), number_cell(shadow), text_cell(comment)]


def main():
    out = Path(sys.argv[1])
    sheets = {
        "readings.fods": sheet(LOCALE_DATE, time_style(), HEADER, plain_row()),
        **{f"readings-{locale}.fods": sheet(style, time_style(), HEADER, plain_row())
           for locale, style in LOCALE_DATES.items()},
        "fourdigit-mdy.fods": sheet(date_style("mdy", "/", True), time_style(), HEADER, plain_row()),
        "fourdigit-dmy.fods": sheet(date_style("dmy", ".", True), time_style(), HEADER, plain_row()),
        "clock12.fods": sheet(LOCALE_DATES["en_US"], time_style(am_pm=True, long_hours=False), HEADER, plain_row()),
        "fractions.fods": sheet(LOCALE_DATES["de_DE"], time_style(decimals=2), HEADER, plain_row(FRACTIONS)),
        "shortyear-mdy.fods": sheet(MDY_SHORT, time_style(), HEADER, plain_row()),
        "shortyear-dmy.fods": sheet(DMY_SHORT, time_style(), HEADER, plain_row()),
        "zones.fods": sheet(LOCALE_DATES["en_US"], time_style(), ["Station", "Long.", "Lat [N]", "Date/Time",
                                                          "Timezone", "Shadow", "Remarks"], zone_row)
    }
    sheets["zones.fods"] = sheets["zones.fods"].replace(
        '</office:automatic-styles>', DATETIME + '</office:automatic-styles>', 1)
    for name, text in sheets.items():
        (out / name).write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
