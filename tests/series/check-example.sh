#!/usr/bin/env bash
# Runs the README's umbrant-series example, the checked series of
# docs/series.md and the notebook of docs/magic.md, and compares what they
# write with the files beside them in docs/examples.
#   check-example.sh PROGRAM EXAMPLES_DIR [SAM_CHECKER]
set -euo pipefail
program=$1
cd "$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

status=0
"$program" --longitude 237.8 --latitude 37.45 --date 2001-06-21 --hours-to-gmt 7 \
    morning.csv >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || { echo "morning: exit status $status, not 1"; exit 1; }
diff -u morning-reduced.csv "$work/out"
diff -u morning-messages.txt "$work/err"

# The series as typed, with the winter offset: a drift and a suggestion.
place=(--longitude 237.8 --latitude 37.45 --date 2001-06-21)
"$program" "${place[@]}" --hours-to-gmt 8 --summary "$work/summary.csv" --plot "$work/slip.png" \
    mark-series.csv >"$work/out" 2>"$work/err"
diff -u mark-series-reduced.csv "$work/out"
diff -u mark-series-summary.csv "$work/summary.csv"
diff -u mark-series-messages.txt "$work/err"
[ "$(head -c 8 "$work/slip.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    { echo "the picture is not a PNG"; exit 1; }

# With the offset mended: the bad reading rejected.
"$program" "${place[@]}" --hours-to-gmt 7 --summary "$work/summary.csv" --plot "$work/mended.svg" \
    mark-series.csv >"$work/out" 2>"$work/err"
diff -u mark-series-mended.csv "$work/out"
diff -u mark-series-mended-summary.csv "$work/summary.csv"
diff -u mark-series-mended-messages.txt "$work/err"
grep -q "<svg" "$work/mended.svg" || { echo "the picture is not an SVG"; exit 1; }
# A site's lines with their compass bearings: one disturbed.
"$program" --summary "$work/summary.csv" --plot "$work/compass.png" \
    compass-site.csv >"$work/out" 2>"$work/err"
diff -u compass-site-reduced.csv "$work/out"
diff -u compass-site-summary.csv "$work/summary.csv"
diff -u compass-site-messages.txt "$work/err"
[ "$(head -c 8 "$work/compass.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    { echo "the compass picture is not a PNG"; exit 1; }
# A field notebook to MagIC tables, with the sites' own declinations.
"$program" --magic "$work/contribution" --utc-offset -7 --declination site \
    --summary "$work/sites-summary.csv" bodega-orient.txt 2>"$work/err"
for table in samples sites locations; do
    diff -u "bodega-$table.txt" "$work/contribution/$table.txt"
done
diff -u bodega-sites-summary.csv "$work/sites-summary.csv"
diff -u bodega-messages.txt "$work/err"
# docs/sam.md: a notebook and two lab site sheets to localities, read back
# by the .sam reader's arithmetic against the MagIC rows of the same run.
if [ $# -ge 3 ]; then
    (
        cd sam
        "$program" --sam "$work/localities" --magic "$work/bodega" --utc-offset -7 ../bodega-orient.txt \
            2>"$work/err"
        diff -u notebook-messages.txt "$work/err"
        "$program" --sam "$work/localities" --magic "$work/pilbara" --location Pilbara PIL-.csv PIL8.csv \
            2>"$work/err"
        diff -u sheets-messages.txt "$work/err"
        diff -r localities "$work/localities"
        python3 "$3" "$work/localities" "$work/bodega/samples.txt" "$work/pilbara/samples.txt"
    )
fi
echo "the examples run as shown"
