#!/usr/bin/env bash
# Option values on the command line: "." as the point in every locale, and
# the locale's separator too; a value that is no number is a usage error.
#   check-options.sh PROGRAM EXAMPLES_DIR
set -euo pipefail
program=$1
examples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }

# The README's example, typed as it stands, under de_DE: the same answers,
# written with the decimal comma in the file's own delimiter.
status=0
LC_ALL=de_DE.UTF-8 "$program" --longitude 237.8 --latitude 37.45 --date 2001-06-21 --hours-to-gmt 7 \
    "$examples/morning.csv" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "de_DE example: exit status $status, not 1"
grep -q '^45,10.30.0,,"100,596","52,993","55,6",2001-06-21T17:30:00Z,$' "$work/out" ||
    fail "de_DE example: no 55,6 row"
# ... and with the locale's own separator.
LC_ALL=de_DE.UTF-8 "$program" --longitude 237,8 --latitude 37,45 --date 2001-06-21 --hours-to-gmt 7 \
    "$examples/morning.csv" >"$work/out2" 2>/dev/null || true
cmp -s "$work/out" "$work/out2" || fail "237,8 and 237.8 differ under de_DE"

# Notes give numbers with the locale's separator, whatever the C library's locale.
LC_ALL=de_DE.UTF-8 "$program" --longitude 237.8 --latitude 37.45 --date 2001-06-21 --hours-to-gmt 7 \
    --high-sun 70,5 "$examples/morning.csv" >"$work/out" 2>/dev/null || true
grep -q 'Sun above 70,5 degrees' "$work/out" || fail "de_DE: the high-sun note is not 70,5"

# The checks' numbers alike; a bad one is a usage error naming it.
LC_ALL=de_DE.UTF-8 "$program" --reject-k 2,5 --summary "$work/s.csv" --longitude 237.8 --latitude 37.45 \
    --date 2001-06-21 --hours-to-gmt 7 "$examples/morning.csv" >/dev/null 2>&1 || [ $? -eq 1 ] ||
    fail "--reject-k 2,5 refused under de_DE"
status=0
err=$(LC_ALL=de_DE.UTF-8 "$program" --reject-k 2x5 --summary /dev/null </dev/null 2>&1 >/dev/null) || status=$?
[ "$status" -eq 2 ] || fail "--reject-k 2x5: exit status $status, not 2"
grep -q 'reject-k: not a number: "2x5"' <<<"$err" || fail "--reject-k 2x5: $err"
echo "option values read in every locale"
