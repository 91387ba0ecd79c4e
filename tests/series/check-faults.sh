#!/usr/bin/env bash
# What a run does when the system or the shell fails it: several outputs
# replaced all or none, standard output as a stream, closed standard
# streams, an output that is an input, signals, what a replaced file keeps,
# a picture that stays XML, late failures and full disks, and the record
# limit. Faults are injected by a preloaded library (FaultShim.cpp).
#   check-faults.sh PROGRAM SHIM [sanitized]
set -euo pipefail
program=$1
shim=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
source "$here/output-test-support.sh"
# The shim is not the first library an AddressSanitizer build would have.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
# No temporary file left beside the outputs.
clean() {
    local stray
    stray=$(ls -A | grep -E '^\.' || true)
    [ -z "$stray" ] || fail "left behind: $stray"
}
awk 'BEGIN { print "shadow_angle,time"; for (i = 0; i < 2000000; i++) print 45 + i % 7 ",10.30.0" }' >big.csv

echo "== several outputs: all replaced or none"
for fault in UMBRANT_FAIL_RENAME=1 UMBRANT_FAIL_RENAME=2 UMBRANT_FAIL_RENAME=3; do
    echo keep >o.csv
    echo keep >s.csv
    echo keep >p.svg
    expect 2 env LD_PRELOAD="$shim" "$fault" "$program" "${place[@]}" --output o.csv --summary s.csv \
        --plot p.svg in.csv
    grep -q 'cannot be written: Input/output error' err || fail "$fault: $(cat err)"
    kept o.csv s.csv p.svg
    clean
done
# A new target as the second: it is not left behind either.
rm -f s.csv
expect 2 env LD_PRELOAD="$shim" UMBRANT_FAIL_RENAME=3 "$program" "${place[@]}" --output o.csv --summary s.csv \
    --plot p.svg in.csv
kept o.csv p.svg
[ ! -e s.csv ] || fail "a new summary was left after the run failed"
clean
# Interrupted while the second output reaches the disk.
echo keep >s.csv
status=$(interrupted env LD_PRELOAD="$shim" UMBRANT_SLOW_SYNC=2 "$program" "${place[@]}" --output o.csv \
    --summary s.csv in.csv)
[ "$status" -eq 130 ] || fail "SIGINT during the second fdatasync: exit status $status"
kept o.csv s.csv
clean
expect 0 "$program" "${place[@]}" --output o.csv --summary s.csv --plot p.svg in.csv
grep -q '55.6' o.csv && grep -q '^series' s.csv && grep -q '<svg' p.svg || fail "the outputs were not replaced"
# A file of another user in a sticky folder cannot be renamed over: refused
# before anything is read.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
    chmod 755 "$work"
    mkdir -m 1777 sticky
    echo keep >sticky/s.csv
    chmod 666 sticky/s.csv
    echo keep >sticky/o.csv
    chown 65534:65534 sticky/o.csv
    expect 2 setpriv --reuid=65534 --regid=65534 --clear-groups "$program" "${place[@]}" \
        --output sticky/o.csv --summary sticky/s.csv "$work/in.csv"
    grep -q 'belongs to another user in the sticky folder' err || fail "sticky: $(cat err)"
    kept sticky/o.csv sticky/s.csv
    rm -rf sticky
else
    echo "(skipped the sticky folder: needs root and setpriv)"
fi

echo "== every text from a file, the command line or the environment escaped and cut"
printf 'Lon\033]0;x\a,%s,\342\200\256evil,n\000ul\n1,2,3,4\n' "$(head -c 5000000 /dev/zero | tr '\0' y)" >esc.csv
expect 2 "$program" esc.csv
grep -q 'Lon\\x1B\]0;x\\x07' err || fail "a header field raw: $(head -c 300 err)"
grep -q '\\u202Eevil' err || fail "a bidirectional control raw: $(head -c 300 err)"
[ "$(wc -c <err)" -lt 20000 ] || fail "a 5 MB header field gave a $(wc -c <err)-byte message"
! grep -q -P '\x1b|\x07|\xe2\x80\xae' err || fail "a control character reached standard error"
esc=$(printf '\033[2J') bidi=$(printf '\342\200\256')
cases=("--longitude=1$esc --latitude 1 --date 2001-06-21 --hours-to-gmt 7"
       "--column=longitude=$esc --latitude 1 --date 2001-06-21 --hours-to-gmt 7"
       "--longitude 1 --latitude 1 --date 2001-06-21 --time-zone=Europe/$esc"
       "${place[*]} --output=no${esc}dir/o.csv"
       "${place[*]} --summary=${bidi}dir/s.csv")
for c in "${cases[@]}"; do
    read -r -a words <<<"$c"
    expect 2 "$program" "${words[@]}" in.csv
    ! grep -q -P '\x1b|\xe2\x80\xae' err || fail "$c: $(cat err)"
    grep -q -E '\\x1B|\\u202E' err || fail "$c not shown escaped: $(cat err)"
done

echo "== standard output is descriptor 1 itself"
for name in /dev/stdout /dev/fd/1 -; do
    { echo first; "$program" "${place[@]}" --output "$name" in.csv; echo LAST; } >g.txt 2>/dev/null
    [ "$(head -n 2 g.txt)" = "$(printf 'first\nshadow_angle,time,azimuth,altitude,y,utc,note')" ] ||
        fail "--output $name: $(head -n 3 g.txt)"
    [ "$(tail -n 1 g.txt)" = LAST ] || fail "--output $name lost the end"
done
printf 'shadow_angle,time\n45,10.30.0\nxx,10.30.0\n' >bad.csv
"$program" "${place[@]}" --output /dev/stdout bad.csv >f.txt 2>&1 || true
grep -q '^shadow_angle,time,azimuth' f.txt && grep -q 'bad shadow_angle "xx"' f.txt &&
    grep -q '^xx,10.30.0' f.txt || fail "with 2>&1: $(cat f.txt)"

echo "== closed standard streams"
status=0
"$program" "${place[@]}" --output o.csv <bad.csv >&- 2>&- || status=$?
[ "$status" -eq 1 ] || fail "closed streams: exit status $status"
[ "$(head -n 1 o.csv)" = "shadow_angle,time,azimuth,altitude,y,utc,note" ] || fail "o.csv: $(head -n 2 o.csv)"
"$program" "${place[@]}" in.csv <&- >o.csv 2>err || fail "closed standard input: $(cat err)"
grep -q '55.6' o.csv || fail "closed standard input: $(cat o.csv)"

echo "== standard output that is an input or another output"
cp in.csv in2.csv
status=0
"$program" "${place[@]}" in2.csv >>in2.csv 2>err || status=$?
[ "$status" -eq 2 ] || fail "in2.csv >> in2.csv: exit status $status"
grep -q 'standard output is the input in2.csv' err || fail "$(cat err)"
cmp -s in.csv in2.csv || fail "the input was altered"
status=0
"$program" "${place[@]}" --output /dev/stdout --summary X.csv in.csv >X.csv 2>err || status=$?
[ "$status" -eq 2 ] || fail "--summary X.csv > X.csv: exit status $status"
grep -q 'standard output is --summary X.csv' err || fail "$(cat err)"
rm -f X.csv in2.csv

echo "== signals"
# Ignored when the program starts: stays ignored, as under nohup.
echo keep >o.csv
(trap '' HUP; exec "$program" "${place[@]}" --output o.csv big.csv) 2>err &
pid=$!
sleep 0.5
kill -HUP "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "an ignored SIGHUP ended the run: $status"
grep -q '55.6' o.csv || fail "the run under an ignored SIGHUP wrote no output"
# The newest process of ours whose command line matches and whose working
# folder is this one: another user's, or another test's, run is left alone.
our_run() {
    local candidate
    for candidate in $(pgrep -f -u "$(id -u)" "$1" | sort -rn); do
        if [ "$(readlink "/proc/$candidate/cwd" 2>/dev/null)" = "$(pwd -P)" ]; then
            echo "$candidate"
            return
        fi
    done
}
# Cleaned up, then dead by the signal itself (a shell's loop stops on ^C);
# with the named temporary files too.
for tmpfile in UMBRANT_NO_TMPFILE=0 UMBRANT_NO_TMPFILE=1; do
    for signal in INT TERM HUP PIPE XFSZ ALRM USR1 USR2; do
        echo keep >o.csv
        echo keep >s.csv
        number=$(kill -l "$signal")
        in_background env LD_PRELOAD="$shim" "$tmpfile" \
            perl -e 'system(@ARGV); open(my $f, ">", "died"); print $f (($? & 127) || "exit " . ($? >> 8))' \
            "$program" "${place[@]}" --output o.csv --summary s.csv big.csv 2>/dev/null &
        waiter=$!
        # Until both outputs are being written.
        for _ in $(seq 1 100); do
            pid=$(our_run "umbrant-series.*--summary s.csv")
            [ -n "$pid" ] && [ "$(ls -l "/proc/$pid/fd" 2>/dev/null | grep -c -E '(deleted)|/\.(o|s)\.csv\.')" -ge 2 ] && break
            sleep 0.05
        done
        sleep 0.2
        kill -s "$signal" "$pid"
        wait "$waiter" || true
        [ "$(cat died)" = "$number" ] || fail "SIG$signal ($tmpfile): died by $(cat died), not $number"
        rm -f died
        kept o.csv s.csv
        clean
    done
done

echo "== what a replaced file keeps"
if [ "$(id -u)" -eq 0 ]; then
    echo keep >o.csv
    chown 65534:65534 o.csv
    chmod 4755 o.csv
    expect 0 "$program" "${place[@]}" --output o.csv in.csv
    [ "$(stat -c '%u:%g %a' o.csv)" = "65534:65534 755" ] || fail "o.csv: $(stat -c '%u:%g %a' o.csv)"
else
    echo "(skipped the owner: needs root)"
fi
echo keep >o.csv
ln o.csv o2.csv
expect 0 "$program" "${place[@]}" --output o.csv in.csv
grep -q 'o.csv has 2 hard links: the other names keep the old content' err || fail "$(cat err)"
kept o2.csv
rm -f o2.csv

echo "== a picture that stays XML"
printf 'series,shadow_angle,time\n"a\033[31m\a\001\xe2\x80\xaeb",45,10.30.0\n"a\033[31m\a\001\xe2\x80\xaeb",46,10.40.0\n' >esc.csv
expect 0 "$program" "${place[@]}" --plot p.svg esc.csv
python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' p.svg || fail "p.svg is not XML"
grep -q 'a\\x1B\[31m\\x07\\x01\\u202Eb' p.svg || fail "the series name is not escaped in p.svg"

echo "== what could fail late is tried before the first record"
expect 0 env LD_PRELOAD="$shim" UMBRANT_NO_PROC=1 "$program" "${place[@]}" --output o.csv --summary s.csv in.csv
grep -q '55.6' o.csv || fail "without /proc: $(cat err)"
clean
long=$(printf 'n%.0s' $(seq 1 250)).csv
expect 0 "$program" "${place[@]}" --output "$long" in.csv
grep -q '55.6' "$long" || fail "a 254-byte name was not written"
rm -f "$long"
clean
# A full disk: the reason, at once, every target kept.
if [ "$(id -u)" -eq 0 ] && mkdir small && mount -t tmpfs -o size=256k tmpfs small 2>/dev/null; then
    echo keep >small/o.csv
    start=$(date +%s%N)
    expect 2 "$program" "${place[@]}" --output small/o.csv big.csv
    grep -q 'o.csv: cannot be written: No space left on device' err || { umount small; fail "full: $(cat err)"; }
    kept small/o.csv
    [ -z "$(ls -A small | grep -v '^o.csv$')" ] || { umount small; fail "left on the full disk: $(ls -A small)"; }
    umount small
    full=$(( ($(date +%s%N) - start) / 1000000 ))
    start=$(date +%s%N)
    "$program" "${place[@]}" big.csv >/dev/null
    whole=$(( ($(date +%s%N) - start) / 1000000 ))
    [ "$full" -lt "$whole" ] || fail "the run went on after the disk was full: $full ms against $whole ms"
else
    echo "(skipped the full disk: needs root and a tmpfs mount)"
fi
rmdir small 2>/dev/null || true

echo "== the checks in bounded memory and linear time"
if [ "${3:-}" = sanitized ]; then
    echo "(skipped: a sanitized build takes more memory and time than these figures allow)"
else
    peak() { /usr/bin/time -f '%e %M' -o rss "$@" >/dev/null 2>err || true; tail -n 1 rss; }
    awk 'BEGIN { print "shadow_angle,time"; for (i = 0; i < 4000000; i++) print "x" }' >series.csv
    read -r _ kib <<<"$(peak "$program" "${place[@]}" --summary s.csv --plot p.svg series.csv)"
    [ "$kib" -lt 153600 ] || fail "4 million bad rows: peak memory $kib KiB"
    for n in 1000000 4000000; do
        awk -v n="$n" 'BEGIN { print "shadow_angle,time"
            for (i = 0; i < n; i++) printf "%d,%d.%d.%d\n", 45 + i % 7, 9 + int(6 * i / n), int(360 * i / n) % 60, i % 60 }' >series.csv
        read -r seconds kib <<<"$(peak "$program" "${place[@]}" --summary s.csv --plot p.svg series.csv)"
        [ "$kib" -lt 153600 ] || fail "$n readings of one series: peak memory $kib KiB"
        eval "seconds_$n=$seconds"
    done
    grep -q 'more than 1000000 readings: not checked; split the series with a series column' s.csv ||
        fail "a series too long to check: $(cat s.csv)"
    # Per reading, 4 million take no longer than 1.3 times what 1 million take.
    awk -v a="$seconds_1000000" -v b="$seconds_4000000" 'BEGIN { exit !(b / 4 <= 1.3 * a) }' ||
        fail "time per reading: $seconds_1000000 s for 1 million, $seconds_4000000 s for 4 million"
    rm -f series.csv rss
fi

echo "== a locality's files: all replaced or none, measurements kept"
{
    printf ',site_info\nsite_id,FLT-\nsite_name,Faults\nsite_lat,45.5\nsite_long,10.2\nsite_elevation,\n'
    printf 'sample_name,magnetic_core_strike,core_dip,year,month,days,mass\n'
    for i in $(seq 1 12); do printf '%d,%d,40,2020,7,%d,1\n' "$i" $((i * 29)) "$i"; done
} >sheet.csv
mkdir -p sam/FLT-
for i in $(seq 1 12); do
    printf 'FLT-%d    old\r\n      0 100.0 -40.0  90.0   0.0   1.0\r\nNRM    %d measured\r\n' "$i" "$i" >"sam/FLT-/FLT-$i"
done
echo keep >sam/FLT-/FLT-.sam
before=$(cd sam/FLT- && md5sum * | md5sum)
# No stray name in the locality either.
clean_locality() {
    local stray
    stray=$(ls -A sam/FLT- | grep -E '^\.' || true)
    [ -z "$stray" ] || fail "left in the locality: $stray"
}
for fault in UMBRANT_FAIL_RENAME=1 UMBRANT_FAIL_RENAME=6 UMBRANT_FAIL_RENAME=13; do
    expect 2 env LD_PRELOAD="$shim" "$fault" "$program" --sam sam sheet.csv
    grep -q 'cannot be written: Input/output error' err || fail "--sam $fault: $(cat err)"
    [ "$(cd sam/FLT- && md5sum * | md5sum)" = "$before" ] || fail "--sam $fault: a locality file changed"
    clean_locality
done
# Interrupted while the fifth file reaches the disk: every temporary name goes.
status=$(interrupted env LD_PRELOAD="$shim" UMBRANT_SLOW_SYNC=5 "$program" --sam sam sheet.csv)
[ "$status" -eq 130 ] || fail "--sam, SIGINT during the fifth fdatasync: exit status $status"
[ "$(cd sam/FLT- && md5sum * | md5sum)" = "$before" ] || fail "--sam, SIGINT: a locality file changed"
clean_locality
expect 0 "$program" --sam sam sheet.csv
for i in $(seq 1 12); do
    [ "$(tail -n 1 "sam/FLT-/FLT-$i")" = "$(printf 'NRM    %d measured\r' "$i")" ] || fail "FLT-$i lost its measurement"
    grep -q 'magnetic compass, IGRF-14 declination' "sam/FLT-/FLT-$i" || fail "FLT-$i was not replaced"
done
clean_locality

echo "== a locality's files: measurements appended during the run are kept"
# The run waits 3 s before its files take their places (the last of its 13
# fdatasyncs); meanwhile the magnetometer appends to FLT-1, FLT-2 is
# rewritten (its line 2 mended by hand), FLT-3 removed and FLT-4 saved anew
# by an editor: those three are left as they are, named, and the exit
# status says so.
in_background env LD_PRELOAD="$shim" UMBRANT_SLOW_SYNC=13 "$program" --sam sam sheet.csv >out 2>err &
pid=$!
sleep 1
printf 'AF 5   measured during the run\r\n' >>sam/FLT-/FLT-1
printf 'AF 10  measured during the run\r\n' >>sam/FLT-/FLT-1
printf 'FLT-2    by hand\r\n      0 101.0 -40.0  90.0   0.0   1.0\r\nNRM    2 measured\r\n' >sam/FLT-/FLT-2
cp sam/FLT-/FLT-3 FLT-3.kept && rm sam/FLT-/FLT-3
printf 'FLT-4    saved\r\n      0 102.0 -40.0  90.0   0.0   1.0\r\nNRM    4 measured\r\n' >sam/FLT-/FLT-4.new
mv sam/FLT-/FLT-4.new sam/FLT-/FLT-4  # as an editor saves
status=0
wait "$pid" || status=$?
[ "$status" -eq 1 ] || fail "--sam with files changed during the run: exit status $status: $(cat err)"
[ "$(tail -n 3 sam/FLT-/FLT-1 | tr -d '\r')" = "$(printf 'NRM    1 measured\nAF 5   measured during the run\nAF 10  measured during the run')" ] ||
    fail "FLT-1 lost what was appended during the run: $(cat sam/FLT-/FLT-1)"
grep -q 'magnetic compass, IGRF-14 declination' sam/FLT-/FLT-1 || fail "FLT-1 was not replaced"
grep -q 'by hand' sam/FLT-/FLT-2 || fail "FLT-2, rewritten during the run, was replaced"
[ ! -e sam/FLT-/FLT-3 ] || fail "FLT-3, removed during the run, was written again"
grep -q 'FLT-2: rewritten while the run wrote, not only appended to: left as it was, not written' err ||
    fail "FLT-2 not named: $(cat err)"
grep -q 'FLT-3: removed while the run wrote: left as it was, not written' err || fail "FLT-3 not named: $(cat err)"
grep -q 'saved' sam/FLT-/FLT-4 || fail "FLT-4, saved anew during the run, was replaced"
grep -q 'FLT-4: replaced by another file while the run wrote: left as it was, not written' err ||
    fail "FLT-4 not named: $(cat err)"
mv FLT-3.kept sam/FLT-/FLT-3
clean_locality

# A large locality, as a lab re-runs one while the magnetometer measures:
# a line appended to one sample file every 20 ms from before the run to
# after it; every line is there afterwards, in order.
{
    printf ',site_info\nsite_id,BIG\nsite_name,Large\nsite_lat,45.5\nsite_long,10.2\nsite_elevation,\n'
    printf 'sample_name,magnetic_core_strike,core_dip,year,month,days,mass\n'
    for i in $(seq 1 2000); do printf '%d,%d,40,2020,7,1,1\n' "$i" $((i % 360)); done
} >big-sheet.csv
expect 0 "$program" --sam sam big-sheet.csv
: >appended
(
    n=0
    while [ "$n" -lt 3000 ] && { [ ! -e run-done ] || [ "$n" -lt 10 ]; }; do
        n=$((n + 1))
        printf 'AF %d measured\r\n' "$n" >>sam/BIG/BIG1000
        echo "$n" >>appended
        sleep 0.02
    done
) &
appender=$!
sleep 0.2
expect 0 "$program" --sam sam big-sheet.csv
: >run-done
wait "$appender"
lines=$(wc -l <appended)
[ "$(grep -c '^AF ' sam/BIG/BIG1000)" -eq "$lines" ] ||
    fail "$lines lines appended during a run, $(grep -c '^AF ' sam/BIG/BIG1000) kept"
[ "$(grep '^AF ' sam/BIG/BIG1000 | tr -d '\r' | awk '{ print $2 }')" = "$(cat appended)" ] ||
    fail "the appended lines are out of order"
echo "$lines lines appended to one sample file during a run of 2000: all kept"
rm -rf sam/BIG big-sheet.csv appended run-done

echo "== the record limit is exact, quoted or not"
printf 'shadow_angle,time\n"45","%093d"\n' 0 >limit.csv   # a record of 100 bytes
expect 0 "$program" "${place[@]}" --max-record-bytes 100 limit.csv
expect 2 "$program" "${place[@]}" --max-record-bytes 99 limit.csv
grep -q 'a record longer than 99 bytes' err || fail "$(cat err)"
echo "every fault leaves the outputs whole or as they were"
