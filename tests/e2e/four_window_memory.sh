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
. "$(dirname "$0")/toneclips.sh"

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

play_four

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
