#!/bin/sh
# The real program under Xvfb, as a user starts it on a machine without a
# graphics card: hardware decoding as it comes, the default logging rules, a
# clip with sound and one without, played for a moment. Nothing may reach
# standard error. A file that cannot play still says so there.
# Usage: quiet_start.sh PATH_TO_VELARION FIXTURES_DIR
set -eu
velarion=$1
media=$2
. "$(dirname "$0")/xsession.sh"
unset VELARION_HWDEC QT_LOGGING_RULES

size() {
    xwininfo -id "$1" | awk '/^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print w, h }'
}

# An empty window, for the size the clips change.
"$velarion" 2>"$work/empty.err" &
app=$!
started="$app"
window=$(main_window "$app") || fail "no main window"
empty=$(size "$window")
exit_cleanly "$window" "$app"

"$velarion" "$media/h264_640x480.mp4" "$media/tone_440.mp4" 2>"$work/stderr" &
app=$!
started="$started $app"
window=$(main_window "$app") || fail "no main window with the clips"
# 640 x 480 beside 320 x 240 instead of two empty 320 x 240 windows.
set -- $empty
want="$(($1 + 320)) $(($2 + 240))"
n=0
while [ "$(size "$window")" != "$want" ]; do
    n=$((n + 1))
    [ $n -le 600 ] || fail "the window is $(size "$window"), not $want, with both clips open"
    sleep 0.05
done
xdotool windowfocus --sync "$window"
xdotool key space
sleep 2
exit_cleanly "$window" "$app"
for log in "$work/empty.err" "$work/stderr"; do
    if [ -s "$log" ]; then
        cat "$log" >&2
        fail "a start wrote the above to standard error"
    fi
done

"$velarion" "$media/notmedia.mp4" 2>"$work/failure" &
app=$!
started="$started $app"
window=$(main_window "$app") || fail "no main window with the file that cannot play"
n=0
until grep -q 'notmedia.mp4: cannot play' "$work/failure"; do
    n=$((n + 1))
    [ $n -le 600 ] || { cat "$work/failure" >&2; fail "no word on the file that cannot play"; }
    sleep 0.05
done
exit_cleanly "$window" "$app"
echo "quiet start: ok"
