#!/bin/sh
# The real program under Xvfb with a 30 fps clip beside a 25 fps one, started
# together by Space and by the play button: on every screenshot each shows
# the frame whose time since the start is current, within one of its own
# frame periods, while playing and after each of five pauses.
# Usage: rates.sh PATH_TO_VELARION FIXTURES_DIR PATH_TO_SCREEN_FRAMES
set -eu
velarion=$1
media=$2
screen_frames=$3
. "$(dirname "$0")/xsession.sh"
. "$(dirname "$0")/toneclips.sh"

# expect_same_time WHAT: since the start from frames $s1 (30 fps) and $s2
# (25 fps), each window is within one of its own frame periods of one time,
# so their times differ by less than 1/30 s + 1/25 s (in microseconds:
# 33333 + 40000).
expect_same_time() {
    set -- "$1" $(frames)
    [ "$2" -ge 0 ] && [ "$3" -ge 0 ] || fail "$1: a window shows no frame ($2 $3)"
    apart=$((($2 - s1) * 1000000 / 30 - ($3 - s2) * 1000000 / 25))
    [ "${apart#-}" -lt 73333 ] ||
        fail "$1: from $s1 and $s2, frames $2 (30 fps) and $3 (25 fps), $apart µs apart"
}

open_clips "two rates" "$media/tone_440.mp4" "$media/tone_25fps.mp4"
cycle=0
s1=0
s2=0
while [ $cycle -lt 5 ]; do
    if [ $((cycle % 2)) -eq 0 ]; then
        xdotool key space
    else
        click_button 0
    fi
    shot=0
    while [ $shot -lt 4 ]; do # five cycles stay well inside the clips' ten seconds
        sleep 0.2
        expect_same_time "playing ($cycle)"
        shot=$((shot + 1))
    done
    if [ $((cycle % 2)) -eq 0 ]; then
        xdotool key space
    else
        click_button 1
    fi
    until_still
    expect_same_time "paused ($cycle)"
    set -- $(frames)
    s1=$1
    s2=$2
    cycle=$((cycle + 1))
done
echo "rates: ok ($(frames) after five cycles)"
exit_cleanly "$window" "$app"
