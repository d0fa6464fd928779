#!/bin/sh
# The real program under Xvfb with two clips of equal length on repeat one:
# window 2 OFFSET frames ahead, both go round twice and every screenshot
# shows the same offset, counted round the clip, before, across and after
# each rewind (off for a moment, on a loaded machine, at most six times and
# never in three screenshots in a row). Then on repeat all with a list of two
# clips in each window: the next clips start together and show the same frame
# (off for a moment at most twice in ten screenshots, never twice in a row).
# Usage: loop.sh PATH_TO_VELARION FIXTURES_DIR PATH_TO_SCREEN_FRAMES
set -eu
velarion=$1
media=$2
screen_frames=$3
. "$(dirname "$0")/xsession.sh"
. "$(dirname "$0")/toneclips.sh"

length=300 # frames of each clip

# count_slip OFF MOST_IN_A_ROW MOST WHAT: a screenshot OFF frames off (0: on).
# A loaded machine may stall one player for a moment (the others go on and it
# catches up); a shift that stays is the fault: fails on the MOST_IN_A_ROW-th
# screenshot off in a row, or when more than MOST are off.
count_slip() {
    if [ "$1" -ne 0 ]; then
        slips=$((slips + 1))
        run=$((run + 1))
        [ $run -lt "$2" ] && [ $slips -le "$3" ] || fail "$4, $slips times"
    else
        run=0
    fi
}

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
    slips=0
    run=0 # screenshots in a row off the offset
    while [ $rounds -lt 2 ]; do
        set -- $(frames)
        [ "$1" -ge 0 ] && [ "$2" -ge 0 ] || fail "offset $offset: a window shows no frame ($1 $2)"
        # How far off the offset, counted round the clip: -149 to 150.
        off=$((($2 - $1 - offset + length + length / 2) % length - length / 2))
        count_slip "$off" 3 6 "offset $offset: frames $1 and $2, not $offset apart (round $rounds)"
        [ "$1" -ge "$last" ] || rounds=$((rounds + 1))
        last=$1
        shots=$((shots + 1))
        [ $shots -le 400 ] || fail "offset $offset: the clips do not go round ($1 $2)"
    done
    echo "offset $offset: kept over two rounds ($shots screenshots, $slips off for a moment)"
    exit_cleanly "$window" "$app"
done

# Repeat all, a list of two clips in each window: the next clips start
# together.
printf '%s\n' "$media/tone_440.mp4" "$media/tone_880.mp4" >"$work/first.m3u"
printf '%s\n' "$media/tone_660.mp4" "$media/tone_1100.mp4" >"$work/second.m3u"
open_clips "repeat all" "$work/first.m3u" "$work/second.m3u"
click_tool_bar 197 # repeat one
click_tool_bar 197 # repeat all
xdotool key space
shots=0
until set -- $("$screen_frames" "$work/shot.png" 0x604080 0x808040) && [ "$1" -ge 5 ] &&
    [ "$2" -ge 5 ]; do
    import -window root "$work/shot.png"
    shots=$((shots + 1))
    [ $shots -le 400 ] || fail "repeat all: the next clips do not play ($*)"
done
shot=0
slips=0
run=0
while [ $shot -lt 10 ]; do
    import -window root "$work/shot.png"
    set -- $("$screen_frames" "$work/shot.png" 0x604080 0x808040)
    [ "$1" -ge 0 ] && [ "$2" -ge 0 ] || fail "repeat all: a window shows no frame ($1 $2)"
    count_slip $(($2 - $1)) 2 2 "repeat all: the next clips show frames $1 and $2"
    shot=$((shot + 1))
done
echo "repeat all: the next clips play together"
exit_cleanly "$window" "$app"
echo "loop: ok"
