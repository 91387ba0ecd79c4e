# What the scripts that run umbrant-series against files share: sourced,
# with $program set and the current folder the test's own.

export LC_ALL=C.UTF-8
place=(--longitude 237.8 --latitude 37.45 --date 2001-06-21 --hours-to-gmt 7)
fail() { echo "FAIL: $*"; exit 1; }
# A shell runs a background command with SIGINT ignored, and an ignored
# signal stays ignored in the program: start it with the default action.
# Only as "in_background COMMAND... &": the subshell becomes the command.
in_background() { exec perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV or die' "$@"; }

printf 'shadow_angle,time\n45,10.30.0\n300,10.30.0\n' >in.csv

# expect STATUS COMMAND...: runs it, standard error to err, and checks the status.
expect() {
    local want=$1 status=0
    shift
    "$@" >out 2>err </dev/null || status=$?
    [ "$status" -eq "$want" ] || { cat err; fail "$* exited $status, not $want"; }
}
# interrupted COMMAND...: starts it in the background (standard output to
# out, standard error to err), sends SIGINT after 1.5 s and prints its status.
interrupted() {
    in_background "$@" >out 2>err &
    local pid=$! status=0
    sleep 1.5
    kill -INT "$pid"
    wait "$pid" || status=$?
    echo "$status"
}
# kept NAME...: each file still holds "keep".
kept() {
    for f in "$@"; do
        [ "$(cat "$f")" = keep ] || fail "$f was changed: $(head -c 80 "$f")"
    done
}
