#!/usr/bin/env bash
# Runs the README's umbrant-series example and compares what it writes with
# the files beside it in docs/examples.
#   check-example.sh PROGRAM EXAMPLES_DIR
set -euo pipefail
program=$1
cd "$2"
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
status=0
LC_ALL=C.UTF-8 "$program" --longitude 237.8 --latitude 37.45 --date 2001-06-21 --hours-to-gmt 7 \
    morning.csv >"$out" 2>"$err" || status=$?
[ "$status" -eq 1 ] || { echo "exit status $status, not 1"; exit 1; }
diff -u morning-reduced.csv "$out"
diff -u morning-messages.txt "$err"
echo "the example runs as shown"
