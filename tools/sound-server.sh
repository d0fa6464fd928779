#!/bin/sh
# sound-server.sh start|stop DIR: a private PulseAudio server for tests and
# benchmarks, with one null sink named "velarion" whose monitor can be
# recorded. Its socket is DIR/native: PULSE_SERVER=unix:DIR/native.
# start waits until the server answers and replaces one left running in DIR.
set -eu
[ $# -eq 2 ] || { echo "usage: sound-server.sh start|stop DIR" >&2; exit 2; }
mkdir -p "$2"
dir=$(cd "$2" && pwd)

stop() {
    if [ -s "$dir/pid" ]; then
        pid=$(cat "$dir/pid")
        kill "$pid" 2>/dev/null || true
        n=0
        while kill -0 "$pid" 2>/dev/null && [ $n -lt 100 ]; do
            n=$((n + 1))
            sleep 0.05
        done
        kill -9 "$pid" 2>/dev/null || true
        rm -f "$dir/pid"
    fi
}

case $1 in
start)
    mkdir -p "$dir"
    chmod 700 "$dir"
    stop
    rm -f "$dir/native"
    # Its own home and runtime folder: no user configuration, no cookie, no
    # D-Bus; it lives until stopped.
    HOME=$dir XDG_RUNTIME_DIR=$dir XDG_CONFIG_HOME=$dir setsid pulseaudio \
        --daemonize=no --use-pid-file=no --exit-idle-time=-1 --disallow-exit -n \
        --load="module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
        --load="module-null-sink sink_name=velarion rate=48000 channels=2" \
        --load="module-always-sink" \
        </dev/null >"$dir/server.log" 2>&1 &
    echo $! >"$dir/pid"
    n=0
    until PULSE_SERVER="unix:$dir/native" pactl info >/dev/null 2>&1; do
        n=$((n + 1))
        if [ $n -gt 200 ] || ! kill -0 "$(cat "$dir/pid")" 2>/dev/null; then
            echo "sound-server.sh: PulseAudio did not start" >&2
            cat "$dir/server.log" >&2
            exit 1
        fi
        sleep 0.05
    done
    ;;
stop)
    stop
    ;;
*)
    echo "usage: sound-server.sh start|stop DIR" >&2
    exit 2
    ;;
esac
