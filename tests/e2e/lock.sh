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

for offset in 0 4 10; do
    open_clips "offset $offset"
    step_second "$offset"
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
