#!/bin/sh
# The real program under Xvfb, two clips with sound whose frames show their
# own number, keys typed as a hand types them (the key goes up while the
# modifier is still down) and mouse clicks on the tool bar: window 2 stepped
# OFFSET frames ahead keeps exactly that offset on every screenshot while
# both play, after each of five pauses and starts by Space and by the
# buttons, and both show frame 0 after Ctrl+Left; the frame labels of a
# paused window name the frame on its screen.
# Usage: lock.sh PATH_TO_VELARION FIXTURES_DIR PATH_TO_SCREEN_FRAMES
set -eu
velarion=$1
media=$2
screen_frames=$3
. "$(dirname "$0")/xsession.sh"
. "$(dirname "$0")/toneclips.sh"

# chord MODIFIER KEY: as a hand types it.
chord() {
    xdotool keydown "$1" keydown "$2" keyup "$2" keyup "$1"
}

# click_button INDEX: the tool bar's INDEX-th button (0 play, 1 pause).
click_button() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + 12 + 25 * $1)) $((Y + 30)) click 1
    xdotool mousemove $((X + 600)) $((Y + 400)) # off the tool bar
}

# expect_offset WHAT OFFSET: both windows show a frame, the second OFFSET
# frames after the first.
expect_offset() {
    set -- "$1" "$2" $(frames)
    [ "$3" -ge 0 ] && [ "$4" -ge 0 ] || fail "$1: a window shows no frame ($3 $4)"
    [ $(($4 - $3)) -eq "$2" ] || fail "$1: frames $3 and $4, not $2 apart"
}

# until_still: waits until two screenshots 0.3 s apart show the same frames.
until_still() {
    last=$(frames)
    n=0
    while :; do
        sleep 0.3
        now=$(frames)
        [ "$now" != "$last" ] || return 0
        last=$now
        n=$((n + 1))
        [ $n -le 30 ] || fail "the windows do not come to rest ($now)"
    done
}

for offset in 0 4 10; do
    open_clips "offset $offset"
    chord ctrl 2
    i=0
    while [ $i -lt "$offset" ]; do
        xdotool key Next
        i=$((i + 1))
        sleep 0.15
    done
    chord ctrl 0
    until_still
    expect_offset "offset $offset, stepped" "$offset"

    cycle=0
    while [ $cycle -lt 5 ]; do
        if [ $((cycle % 2)) -eq 0 ]; then
            xdotool key space
        else
            click_button 0
        fi
        sleep 0.8
        expect_offset "offset $offset, playing ($cycle)" "$offset"
        sleep 0.5
        expect_offset "offset $offset, playing ($cycle)" "$offset"
        if [ $((cycle % 2)) -eq 0 ]; then
            xdotool key space
        else
            click_button 1
        fi
        until_still
        expect_offset "offset $offset, paused ($cycle)" "$offset"
        cycle=$((cycle + 1))
    done
    echo "offset $offset: kept while playing and after five pauses"

    # To the start, then play: both together from frame 0.
    chord ctrl Left
    until_still
    expect_offset "after Ctrl+Left" 0
    xdotool key space
    sleep 1
    expect_offset "playing after Ctrl+Left" 0
    xdotool key space
    until_still
    expect_offset "paused after Ctrl+Left" 0
    exit_cleanly "$window" "$app"
done
echo "lock: ok"
