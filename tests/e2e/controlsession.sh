# Sourced after xsession.sh by the scripts that drive the real program
# through its control socket with tools/velarionctl; needs $velarion.

velarionctl="$(cd "$(dirname "$0")/../.." && pwd)/tools/velarionctl"
VELARION_IPC=$work/ctl
export VELARION_IPC

ctl() {
    reply=$("$velarionctl" "$@") || fail "velarionctl $*: $reply"
    printf '%s\n' "$reply"
}

# ask EXPRESSION: a value of the query's reply r, as Python prints it.
ask() {
    ctl query | python3 -c 'import json, sys; r = json.load(sys.stdin); print(eval(sys.argv[1]))' "$1"
}

# start: the program without files; waits until its socket answers. The
# process is $app, its window $window.
start() {
    "$velarion" 2>>"$work/stderr" &
    app=$!
    started="$started $app"
    window=$(main_window "$app") || fail "no main window ($(cat "$work/stderr"))"
    n=0
    until "$velarionctl" query >/dev/null 2>&1; do
        n=$((n + 1))
        [ $n -le 100 ] || fail "the socket does not answer ($(cat "$work/stderr"))"
        sleep 0.1
    done
}

# quit: ends the program through the socket; it must end cleanly and take
# its socket with it.
quit() {
    ctl quit >/dev/null
    set +e
    wait "$app"
    rc=$?
    set -e
    [ "$rc" -eq 0 ] || fail "the program ended with $rc after quit ($(tail -n 5 "$work/stderr"))"
    [ ! -e "$VELARION_IPC" ] || fail "the socket is still there after quit"
}
