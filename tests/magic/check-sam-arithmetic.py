#!/usr/bin/env python3
"""Reads localities back as PmagPy's .sam reader does and checks each
sample against the MagIC samples table of the same run: azimuth = core
strike + declination - 90, dip = -core dip, bed_dip_direction = bedding
strike + declination + 90, bed_dip = bedding dip, for the row that orients
the sample (sun, corrected magnetic, back-sight, GPS, in that order).

    check-sam-arithmetic.py LOCALITIES_DIR SAMPLES_TXT...
"""
import os
import sys

RANK = ["SO-SUN", "SO-CMD-NORTH", "SO-SIGHT-BACK:SO-CMD-NORTH", "SO-GPS-DIFF"]


def read_table(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    columns = lines[1].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[2:]]


def differ(a, b):
    return abs((a - b + 180.0) % 360.0 - 180.0)


def main():
    folder, tables = sys.argv[1], sys.argv[2:]
    rows = [row for table in tables for row in read_table(table)]
    checked = 0
    for site in sorted(os.listdir(folder)):
        with open(os.path.join(folder, site, site + ".sam"), "rb") as f:
            sam = f.read().decode("utf-8").split("\r\n")
        declination = float(sam[1].split()[2])
        for sample in filter(None, sam[2:]):
            with open(os.path.join(folder, site, sample), "rb") as f:
                text = f.read().decode("utf-8")
            assert "\r\n" in text and "\n" not in text.replace("\r\n", ""), sample + ": lines end in CRLF"
            numbers = [float(v) for v in text.split("\r\n")[1].split()[-5:]]
            strike, core_dip, bed_strike, bed_dip, _ = numbers
            ours = [r for r in rows if r["sample"] == sample]
            orienting = next(r for code in RANK for r in ours if r["method_codes"].split(":")[-len(code.split(":")):] == code.split(":"))
            azimuth = (strike + declination - 90.0) % 360.0
            assert differ(azimuth, float(orienting["azimuth"])) <= 0.051, (sample, azimuth, orienting["azimuth"])
            assert abs(-core_dip - float(orienting["dip"])) <= 0.051, (sample, core_dip, orienting["dip"])
            if orienting.get("bed_dip_direction"):
                direction = (bed_strike + declination + 90.0) % 360.0
                assert differ(direction, float(orienting["bed_dip_direction"])) <= 0.051, sample
                assert abs(bed_dip - float(orienting["bed_dip"])) <= 0.051, sample
            checked += 1
    print(f"{checked} samples read back by the reader's arithmetic agree with their MagIC rows")
    return 0 if checked else 1


if __name__ == "__main__":
    sys.exit(main())
