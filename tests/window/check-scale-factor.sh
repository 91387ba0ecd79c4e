#!/usr/bin/env bash
# The window starts, and keeps running, whatever QT_SCALE_FACTOR says: a
# value Qt cannot draw at is dropped with a message.
#   check-scale-factor.sh PROGRAM
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
export XDG_STATE_HOME="$work/state"  # the window's journal, not the user's
for value in 200 0 nan 2; do
    status=0
    QT_SCALE_FACTOR=$value timeout 3 "$program" >/dev/null 2>"$work/err" || status=$?
    # 124: still running when the time ran out, as a window should be.
    [ "$status" -eq 124 ] || { echo "QT_SCALE_FACTOR=$value: exit status $status"; cat "$work/err"; exit 1; }
    if [ "$value" = 2 ]; then
        ! grep -q 'QT_SCALE_FACTOR' "$work/err" || { echo "2 was dropped"; exit 1; }
    else
        grep -q "umbrant: QT_SCALE_FACTOR=$value is not a number from 0.1 to 20" "$work/err" ||
            { echo "QT_SCALE_FACTOR=$value: no message"; cat "$work/err"; exit 1; }
    fi
done
echo "the window starts under every scale factor"
