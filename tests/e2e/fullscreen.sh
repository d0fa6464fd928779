#!/bin/sh
# The real program under Xvfb: Alt+Enter shows the clip of window 0 alone on
# the whole screen, and a second Alt+Enter brings the window back where and
# as large as it was.
# Usage: fullscreen.sh PATH_TO_VELARION FIXTURES_DIR
set -eu
velarion=$1
media=$2
. "$(dirname "$0")/xsession.sh"

# geometry WINDOW: "X Y WIDTH HEIGHT" of the window on the screen.
geometry() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X/ { x = $NF }
        /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF }
        /^ *Height:/ { h = $NF }
        END { print x, y, w, h }'
}

# wait_geometry WINDOW "X Y W H": until the window has that geometry (10 s).
wait_geometry() {
    n=0
    while [ "$(geometry "$1")" != "$2" ]; do
        n=$((n + 1))
        [ $n -le 200 ] || return 1
        sleep 0.05
    done
}

# Alt+Enter as a hand types it: Enter goes up while Alt is still down (the
# shortcut reads the modifiers at the release; "xdotool key alt+Return" lets
# go of Alt first).
alt_enter() {
    xdotool keydown alt keydown Return keyup Return keyup alt
}

# The grey level of the screen's pixel at X Y.
grey_at() {
    import -window root "$work/shot.png"
    convert "$work/shot.png" -colorspace Gray -format "%[fx:int(255*p{$1,$2})]" info:
}

"$velarion" "$media/h264_25.mp4" &
app=$!
started="$app"
window=$(main_window "$app") || fail "no main window"
screen=$(xwininfo -root | awk '/^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print w, h }')
# Let the clip open and the layout settle on its picture.
sleep 2
before=$(geometry "$window")
echo "windowed: $before; screen: $screen"
set -- $screen
screen_w=$1
screen_h=$2
[ "$before" != "0 0 $screen_w $screen_h" ] || fail "the window already covers the screen"
# Below the windowed window: the bare root window.
[ "$(grey_at $((screen_w / 2)) $((screen_h - 20)))" -lt 16 ] || fail "the screen's foot is not empty"

xdotool windowfocus --sync "$window"
alt_enter
wait_geometry "$window" "0 0 $screen_w $screen_h" ||
    fail "Alt+Enter left the window at $(geometry "$window"), not on the whole screen"
sleep 1
# The clip's picture now reaches the screen's foot: its mid grey is there.
level=$(grey_at $((screen_w / 2)) $((screen_h - 20)))
[ "$level" -gt 100 ] && [ "$level" -lt 156 ] ||
    fail "the screen's foot shows grey level $level, not the clip"

alt_enter
wait_geometry "$window" "$before" ||
    fail "the second Alt+Enter left the window at $(geometry "$window"), not at $before"

exit_cleanly "$window" "$app"
echo "full screen: ok"
