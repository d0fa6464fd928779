#!/bin/sh
# The real program under Xvfb: four tone clips playing in four-window mode,
# the mode switched off and on again 20 times. Each switch frees two players
# and makes two new ones with their decoders; after the first eight the
# resident memory may grow by at most 64 MiB over the next twelve (it grew by
# 230 MiB when every decoder thread had a malloc arena of its own). (Under
# AddressSanitizer its own allocator and quarantine hold the memory: the
# switches run, the bound is not checked.)
# Usage: four_window_memory.sh PATH_TO_VELARION FIXTURES_DIR
set -eu
velarion=$1
media=$2
. "$(dirname "$0")/xsession.sh"

rss_kib() {
    awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"
}
# Three seconds after a switch: its new players take their buffers over their
# first second (some 70 MiB), and a sample taken sooner reads
# some moment of that start.
settled_rss_kib() {
    sleep 3
    rss_kib "$1"
}
# The shared "w" of Rewind and 4WindowMode: the second press reaches it.
four_window_mode() {
    xdotool key --delay 20 alt+c w w Return
    sleep 0.5
}

"$velarion" "$media/tone_440.mp4" "$media/tone_660.mp4" 2>>"$work/stderr" &
app=$!
started="$app"
window=$(main_window "$app") || fail "no main window"
sleep 1
xdotool windowfocus --sync "$window"
four_window_mode
open_into 3 "$media/tone_880.mp4"
open_into 4 "$media/tone_1100.mp4"
# All repeat, so that the clips go on playing, then Play.
xdotool key --delay 20 alt+c r a
xdotool key --delay 20 alt+c p
sleep 1

i=0
while [ $i -lt 20 ]; do
    [ $i -ne 8 ] || baseline=$(settled_rss_kib "$app")
    four_window_mode
    four_window_mode
    kill -0 "$app" 2>/dev/null || fail "the program ended at switch $i"
    i=$((i + 1))
done
after=$(settled_rss_kib "$app")
echo "resident: $baseline KiB after 8 switches, $after KiB after 20"
if [ -z "${ASAN_OPTIONS:-}" ]; then
    [ "$after" -le $((baseline + 64 * 1024)) ] ||
        fail "12 switches of four-window mode grew the resident memory from $baseline to $after KiB"
fi
exit_cleanly "$window" "$app"
echo "four-window memory: ok"
