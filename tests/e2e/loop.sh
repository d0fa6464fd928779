#!/bin/sh
# The real program under Xvfb with two clips of equal length on repeat one:
# window 2 OFFSET frames ahead, both go round twice and every screenshot
# shows the same offset, counted round the clip, before, across and after
# each rewind.
# Usage: loop.sh PATH_TO_VELARION FIXTURES_DIR PATH_TO_SCREEN_FRAMES
set -eu
velarion=$1
media=$2
screen_frames=$3
. "$(dirname "$0")/xsession.sh"
. "$(dirname "$0")/toneclips.sh"

length=300 # frames of each clip

for offset in 0 4; do
    open_clips "offset $offset"
    click_tool_bar 197 # the repeat button: repeat one
    step_second "$offset"
    expect_offset "offset $offset, stepped" "$offset"
    xdotool key space
    # Ten seconds a round: watch the first frames go by twice.
    rounds=0
    last=0
    shots=0
    while [ $rounds -lt 2 ]; do
        set -- $(frames)
        [ "$1" -ge 0 ] && [ "$2" -ge 0 ] || fail "offset $offset: a window shows no frame ($1 $2)"
        [ $((($2 - $1 + length) % length)) -eq "$offset" ] ||
            fail "offset $offset: frames $1 and $2, not $offset apart (round $rounds)"
        [ "$1" -ge "$last" ] || rounds=$((rounds + 1))
        last=$1
        shots=$((shots + 1))
        [ $shots -le 400 ] || fail "offset $offset: the clips do not go round ($1 $2)"
    done
    echo "offset $offset: kept over two rounds ($shots screenshots)"
    exit_cleanly "$window" "$app"
done
echo "loop: ok"
