#!/bin/sh
# Clips as phones write them, in the real program under Xvfb: rotated clips
# opened into a running program through its control socket play, step and
# seek upright, their frames read from the screen; a clip whose frames come
# at 30 and then at 15 a second counts each by its own time; the program ends
# cleanly and takes its socket with it.
# Usage: phone_clips.sh PATH_TO_VELARION FIXTURES_DIR PATH_TO_SCREEN_FRAMES
set -eu
velarion=$1
media=$2
screen_frames=$3
. "$(dirname "$0")/xsession.sh"
. "$(dirname "$0")/controlsession.sh"

# The frames that rotated_90.mp4 and rotated_270.mp4 show on the screen,
# read upright.
frames() {
    import -window root "$work/shot.png"
    "$screen_frames" "$work/shot.png" 0x806040 0x604080
}

# The frame that the variable-rate clip shows.
vfr_frame() {
    import -window root "$work/shot.png"
    "$screen_frames" "$work/shot.png" 0x806040
}

# wait_for WHAT EXPECTED COMMAND...: until COMMAND prints EXPECTED.
wait_for() {
    what=$1
    wanted=$2
    shift 2
    n=0
    until [ "$("$@")" = "$wanted" ]; do
        n=$((n + 1))
        [ $n -le 50 ] || fail "$what: $("$@"), not $wanted ($(tail -n 5 "$work/stderr"))"
        sleep 0.1
    done
}

expect_frames() {
    wait_for "$1" "$2" frames
}

start

ctl open window=1 path="$media/rotated_90.mp4" >/dev/null
ctl open window=2 path="$media/rotated_270.mp4" >/dev/null
expect_frames "after open" "0 0"
ctl seek target=all frame=20 >/dev/null
expect_frames "seek" "20 20"
ctl step target=2 count=3 >/dev/null
expect_frames "step" "20 23"
ctl play target=all >/dev/null
sleep 1
ctl pause target=all >/dev/null
set -- $(frames)
[ "$1" -gt 20 ] && [ "$2" -gt 23 ] || fail "play: frames $1 $2"
kill -0 "$app" 2>/dev/null || fail "the program ended ($(tail -n 5 "$work/stderr"))"

ctl close window=2 >/dev/null
ctl open window=1 path="$media/vfr_30_15.mkv" >/dev/null
wait_for "length by the frames' times" "(120, True)" \
    ask '(r["windows"][0]["length"], r["windows"][0]["variable_rate"])'
for frame in 100 61 60 59 119; do
    ctl seek target=1 frame=$frame >/dev/null
    wait_for "seek to $frame" "$frame" vfr_frame
    [ "$(ask 'r["windows"][0]["frame"]')" = "$frame" ] || fail "counter after seek to $frame"
done

quit
echo "phone clips: ok"
