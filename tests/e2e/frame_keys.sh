#!/bin/sh
# The real program under Xvfb, two clips whose frames show their own number,
# both playing while frame keys are typed as a hand types them, in several
# rhythms and for all windows or one: afterwards the windows play, and pause,
# exactly as far apart as before the keys plus the steps of a single window.
# Usage: frame_keys.sh PATH_TO_VELARION FIXTURES_DIR PATH_TO_SCREEN_FRAMES
set -eu
velarion=$1
media=$2
screen_frames=$3
. "$(dirname "$0")/xsession.sh"
. "$(dirname "$0")/toneclips.sh"

# playing_offset WHAT OFFSET: the playing windows are OFFSET frames apart in
# three screenshots in a row within three seconds of the keys. (Starting
# again after a step, one window can run a frame ahead for some 0.4 s before
# the window's clock holds it back.)
playing_offset() {
    shots=0
    run=0
    while [ $run -lt 3 ]; do
        set -- "$1" "$2" $(frames)
        if [ "$3" -ge 0 ] && [ $(($4 - $3)) -eq "$2" ]; then
            run=$((run + 1))
        else
            run=0
        fi
        shots=$((shots + 1))
        [ $shots -le 30 ] || fail "$1: frames $3 and $4, not $2 apart"
        set -- "$1" "$2"
    done
}

# keys RHYTHM KEY...: each key in turn, RHYTHM seconds after the one before.
keys() {
    rhythm=$1
    shift
    for key in "$@"; do
        xdotool key "$key"
        sleep "$rhythm"
    done
}

single() { xdotool key Next; }
bursts() { keys 0.15 Next Prior Next Prior Next Prior Next Prior Next Prior; }
# As fast as a key repeats (the program acts on a key's release, once).
repeat_rate() { keys 0.03 Next Next Next Next Next Prior Prior Prior Prior Prior Next; }
# Window 2 alone three frames ahead, then steps of both.
second_then_all() {
    chord ctrl 2
    keys 0.1 Next Next Next
    chord ctrl 0
    keys 0.1 Next Prior Prior
}
# Window 1 alone two frames back.
first_back() {
    chord ctrl 1
    keys 0.15 Prior Prior
    chord ctrl 0
}

open_clips "frame keys"
for case in "single 0" "bursts 0" "repeat_rate 0" "second_then_all 3" "first_back 2"; do
    set -- $case
    xdotool key space
    sleep 0.5
    "$1"
    playing_offset "$1, playing" "$2"
    xdotool key space
    until_still
    expect_offset "$1, paused" "$2"
    echo "$1: $(frames)"
    chord ctrl Left
    until_still
    expect_offset "$1, back at the start" 0
done
exit_cleanly "$window" "$app"
echo "frame keys: ok"
