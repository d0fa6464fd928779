#!/bin/sh
# about: time from the program's start to its main window being shown with no media, and memory (RSS) then; reference mpv --idle --force-window
set -eu
build=${VELARION_BUILD:?run through bench/run}
root=${VELARION_ROOT:?run through bench/run}
cmake --build "$build" --target velarion -j8 >/dev/null
velarion="$build/src/app/velarion"

. "$root/tests/e2e/xsession.sh"
runs=7

# A session bus, as every desktop session has: without one, Qt's accessibility
# bridge has libdbus start dbus-launch on each start (a fork of the whole
# process, then a walk through PATH), which no user on a desktop pays. mpv
# does not use the bus; both programs run with it.
dbus-daemon --session --nofork --print-address=3 3>"$work/bus" >/dev/null 2>&1 &
bus_pid=$!
trap '! own_child "$bus_pid" || kill "$bus_pid" 2>/dev/null || true; cleanup' EXIT INT TERM
i=0
while [ ! -s "$work/bus" ]; do
    i=$((i + 1))
    [ $i -le 200 ] || { echo "dbus-daemon did not start" >&2; exit 1; }
    sleep 0.01
done
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

now_ms() { echo $(($(date +%s%N) / 1000000)); }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# measure NAME COMMAND...: per run, the ms until a visible window of the
# process exists and its RSS in KiB at that moment. Both programs are found
# the same way, by polling the X server for a mapped window of their pid.
measure() {
    name=$1
    shift
    : >"$work/$name.ms"
    : >"$work/$name.kb"
    i=0
    while [ $i -lt $runs ]; do
        start=$(now_ms)
        "$@" >/dev/null 2>&1 &
        pid=$!
        started="$pid"
        while [ -z "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)" ]; do
            kill -0 "$pid" 2>/dev/null || { echo "$name ended before showing a window" >&2; exit 1; }
            sleep 0.002
        done
        shown=$(now_ms)
        awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" >>"$work/$name.kb"
        echo $((shown - start)) >>"$work/$name.ms"
        kill -9 "$pid"
        wait "$pid" 2>/dev/null || true
        started=""
        i=$((i + 1))
    done
    ms=$(median <"$work/$name.ms")
    kb=$(median <"$work/$name.kb")
    printf '%-9s %6d ms  %6d KiB RSS  (median of %d; runs: %s ms)\n' "$name" "$ms" "$kb" "$runs" \
        "$(tr '\n' ' ' <"$work/$name.ms")"
    eval "${name}_ms=$ms"
}

measure velarion "$velarion"
measure mpv mpv --no-config --idle=yes --force-window=yes --vo=x11 --ao=null
# shellcheck disable=SC2154
echo "startup: $velarion_ms ms, reference $mpv_ms ms, ratio $(awk -v a="$velarion_ms" -v b="$mpv_ms" 'BEGIN { printf "%.2f", a / b }')"
