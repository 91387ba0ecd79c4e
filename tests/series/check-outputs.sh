#!/usr/bin/env bash
# Whatever happens, a file the user had is either replaced by a complete new
# one or left as it was: two names of one file, usage and file errors,
# interruptions, special files, a file without end, hostile texts and names
# that are not UTF-8.
#   check-outputs.sh PROGRAM [sanitized]
set -euo pipefail
program=$1
# Peak memory bound, KiB: a sanitized build keeps freed memory in quarantine.
bound=102400
[ "${2:-}" = sanitized ] && bound=307200
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
source "$here/output-test-support.sh"
# clean: nothing in the folder but what the tests made.
clean() {
    local stray
    stray=$(ls -A | LC_ALL=C grep -a -v -E '^(in\.csv|out|err|o\.csv|s\.csv|p\.svg|big\.csv|link\.csv|hard\.csv|fifo\.svg|folder|reduced\.csv|esc\.csv|in.\.csv|r.sum.\.csv)$' || true)
    [ -z "$stray" ] || fail "left behind: $stray"
}

echo "== two names of one file"
echo keep >o.csv
ln -s o.csv link.csv
ln o.csv hard.csv
for pair in "--output o.csv --summary ./o.csv" "--output o.csv --summary link.csv" \
            "--output o.csv --summary hard.csv" "--summary p.svg --plot $work/p.svg" \
            "--output new.csv --summary ./new.csv"; do
    # shellcheck disable=SC2086
    expect 2 "$program" "${place[@]}" $pair in.csv
    grep -q 'are the same file' err || fail "$pair: $(cat err)"
    [ ! -s out ] || fail "$pair wrote to standard output"
done
kept o.csv
[ ! -e new.csv ] || fail "new.csv was made"
expect 2 "$program" "${place[@]}" --summary s.csv --output link.csv o.csv
grep -q 'is the input' err || fail "an output that is the input: $(cat err)"
kept o.csv
rm -f link.csv hard.csv

echo "== usage and file errors leave every output as it was"
echo keep >o.csv
echo keep >s.csv
expect 2 "$program" "${place[@]}" --output o.csv --summary nodir/s.csv in.csv
grep -q 'no folder nodir' err || fail "$(cat err)"
kept o.csv
expect 2 "$program" "${place[@]}" --output o.csv --summary s.csv --reject-k -1 in.csv
kept o.csv s.csv
expect 2 "$program" "${place[@]}" --output o.csv --summary s.csv in.csv missing.csv
kept o.csv s.csv
mkdir folder
expect 2 "$program" "${place[@]}" --output folder in.csv
grep -q 'a folder, not a file' err || fail "$(cat err)"
ln -s /dev/full device.svg
expect 2 "$program" "${place[@]}" --plot device.svg --output o.csv in.csv
grep -q 'a device or special file' err || fail "$(cat err)"
[ -c device.svg ] || fail "the device was replaced"
kept o.csv
rm device.svg
# A record past the limit stops the run before anything is replaced.
printf 'shadow_angle,time\n45,10.30.0\n%0300d,10.30.0\n' 0 >big.csv
expect 2 "$program" "${place[@]}" --max-record-bytes 100 --output o.csv --summary s.csv big.csv
grep -q 'big.csv:3: a record longer than 100 bytes' err || fail "$(cat err)"
kept o.csv s.csv
clean

echo "== a run that succeeds replaces them whole, keeping their permissions"
chmod 640 o.csv
expect 0 "$program" "${place[@]}" --output o.csv --summary s.csv --plot p.svg in.csv
[ "$(sed -n 2p o.csv)" = "45,10.30.0,100.596,52.993,55.6,2001-06-21T17:30:00Z," ] || fail "o.csv: $(cat o.csv)"
[ "$(stat -c %a o.csv)" = 640 ] || fail "o.csv lost its permissions"
grep -q '<svg' p.svg || fail "p.svg is no picture"
clean

echo "== interrupted half-way"
awk 'BEGIN { print "shadow_angle,time"; for (i = 0; i < 3000000; i++) print 45 + i % 7 ",10.30.0" }' >big.csv
for signal in INT TERM HUP; do
    echo keep >o.csv
    echo keep >s.csv
    in_background "$program" "${place[@]}" --output o.csv --summary s.csv big.csv 2>err &
    pid=$!
    # Until both outputs are being written (their unnamed files are open).
    for _ in $(seq 1 100); do
        [ "$(ls -l /proc/$pid/fd 2>/dev/null | grep -c '(deleted)')" -ge 2 ] && break
        sleep 0.05
    done
    sleep 0.3
    kill -s "$signal" "$pid"
    status=0
    wait "$pid" || status=$?
    case $signal in INT) want=130 ;; TERM) want=143 ;; HUP) want=129 ;; esac
    [ "$status" -eq "$want" ] || fail "SIG$signal: exit status $status, not $want"
    kept o.csv s.csv
    clean
done

echo "== special files are written as they are, not replaced"
mkfifo fifo.svg
cat fifo.svg >fifo.out &
reader=$!
expect 0 "$program" "${place[@]}" --plot fifo.svg --output /dev/null in.csv
wait "$reader"
[ -p fifo.svg ] || fail "the FIFO was replaced"
grep -q '<svg' fifo.out || fail "the picture did not go through the FIFO"
rm -f fifo.out
expect 0 "$program" "${place[@]}" --output /dev/stdout in.csv
grep -q '55.6' out || fail "--output /dev/stdout wrote nothing to standard output"

echo "== a file without end stops at the limit in bounded memory"
status=0
/usr/bin/time -f '%M' -o rss "$program" "${place[@]}" /dev/zero >/dev/null 2>err || status=$?
[ "$status" -eq 2 ] || fail "/dev/zero: exit status $status, not 2"
grep -q '/dev/zero:1: the header is longer than 16777216 bytes' err || fail "/dev/zero: $(cat err)"
[ "$(tail -n 1 rss)" -lt "$bound" ] || fail "/dev/zero: peak memory $(tail -n 1 rss) KiB"
{ printf 'shadow_angle,time\n'; head -c 20000000 /dev/zero; } >big.csv
/usr/bin/time -f '%M' -o rss "$program" "${place[@]}" big.csv >/dev/null 2>err || true
grep -q 'big.csv:2: a record longer than 16777216 bytes' err || fail "$(cat err)"
[ "$(tail -n 1 rss)" -lt "$bound" ] || fail "a long record: peak memory $(tail -n 1 rss) KiB"
awk 'BEGIN { for (i = 0; i <= 10000; i++) printf "c%d,", i; print "shadow_angle" }' >big.csv
expect 2 "$program" "${place[@]}" big.csv
grep -q 'big.csv:1: the header has more than 10000 fields' err || fail "$(cat err)"
rm -f rss big.csv

echo "== texts from a file or the command line are escaped in messages"
printf 'shadow_angle,time\n45,\033]0;owned\a10.30.0\n' >esc.csv
expect 1 "$program" "${place[@]}" esc.csv
grep -q 'bad time "\\x1B\]0;owned\\x0710.30.0"' err || fail "$(cat err)"
! grep -q $'\033' err || fail "an escape character reached standard error"
expect 2 "$program" "${place[@]}" $'no\033such.csv'
grep -q 'no\\x1Bsuch.csv' err || fail "$(cat err)"
long=$(printf 'x%.0s' $(seq 1 500))
printf 'shadow_angle,time\n45,%s\n' "$long" >esc.csv
expect 1 "$program" "${place[@]}" esc.csv
grep -q "bad time \"$(printf 'x%.0s' $(seq 1 200))...\"" err || fail "a long field is not cut: $(head -c 300 err)"
grep -q "$long" out || fail "the output lost the long field"

echo "== file names that are not UTF-8 reach the system as typed"
cp in.csv $'in\xff.csv'
expect 0 "$program" "${place[@]}" --output $'r\xe9sum\xe9.csv' $'in\xff.csv'
[ -s $'r\xe9sum\xe9.csv' ] || fail "the output is not under its name: $(ls)"
expect 2 "$program" "${place[@]}" $'gone\xff.csv'
grep -q 'gone\\xFF.csv: No such file' err || fail "$(cat err)"
clean
echo "every output whole or as it was"
