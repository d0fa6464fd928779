#!/bin/sh
# The real program under Xvfb: while window 1 plays a clip, window 2 is given
# one hostile file after another (tools/make_fixtures.sh --hostile) through
# File > Open. For each: the program lives, window 2 says within 5 s that it
# cannot play the file (or shows what it can play), and window 1 plays on, read
# from its pixels. The files go round twice and the second round may add at
# most 64 MiB to what the first left resident (freed memory is not always
# given back to the system, and what a file's decoding holds at the moment of
# the reading varies, so the first round is the measure).
# File > Exit then ends the program with 0. (A folder named .mp4 is among the
# files that the form tests open beside a playing window.)
# Usage: hostile_media.sh PATH_TO_VELARION PATH_TO_VELARION_SCREEN_FRAMES
set -eu
velarion=$1
screen_frames=$2
. "$(dirname "$0")/xsession.sh"

media="$work/hostile"
sh "$(dirname "$0")/../../tools/make_fixtures.sh" "$media" --hostile

# origin WINDOW: "X Y" of the window on the screen.
origin() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        END { print x, y }'
}
shot() {
    import -window root "$work/shot.png"
}
# The frame window 1 shows (its clip is on the grey 0x4080c0), -1 when none.
frame1() {
    shot
    "$screen_frames" "$work/shot.png" 4080c0
}
# How many pixels of the rectangle W H X Y of the screenshot are light (text
# on a dark window, or a clip's white blocks).
light() {
    convert "$work/shot.png" -crop "${1}x${2}+${3}+${4}" -colorspace Gray -threshold 78% \
        -format '%[fx:int(mean*w*h)]' info:
}
# Fails unless window 1's frame moves on within 5 s.
expect_playing() {
    before=$(frame1)
    n=0
    while :; do
        now=$(frame1)
        [ "$now" -ge 0 ] && [ "$now" != "$before" ] && [ "$before" -ge 0 ] && return 0
        [ "$now" -ge 0 ] && [ "$before" -lt 0 ] && before=$now
        n=$((n + 1))
        [ $n -le 50 ] || fail "window 1 is not playing ($1): frame $before, then $now"
        sleep 0.1
    done
}
rss_kib() {
    awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"
}

"$velarion" "$media/playing.mp4" &
app=$!
started="$app"
window=$(main_window "$app") || fail "no main window"
sleep 1
xdotool windowfocus --sync "$window"
xdotool key space
expect_playing "after Space"
start=$(rss_kib "$app")

for name in warm-up cut1.mp4 cut50.mp4 cut99.mp4 noise-header.mp4 flipped.mp4 huge.y4m zero.mp4 \
    ten.mp4 sparse.mp4 fifo.mp4 measure cut1.mp4 cut50.mp4 cut99.mp4 noise-header.mp4 flipped.mp4 \
    huge.y4m zero.mp4 ten.mp4 sparse.mp4 fifo.mp4; do
    case $name in
    warm-up) continue ;;
    measure)
        baseline=$(rss_kib "$app")
        continue
        ;;
    esac
    # File > Open > Right (window 2).
    open_into 2 "$media/$name"
    # Window 2: the message of a file that cannot be played, or a picture.
    shown=""
    n=0
    while [ -z "$shown" ]; do
        kill -0 "$app" 2>/dev/null || fail "the program ended on $name"
        # The main window moves as its windows change size.
        set -- $(origin "$window")
        shot
        light=$(light 640 540 $(($1 + 323)) "$2")
        [ "$light" -gt 50 ] && shown=yes
        n=$((n + 1))
        [ $n -le 50 ] || fail "window 2 shows nothing 5 s after $name"
        sleep 0.1
    done
    expect_playing "after $name"
    echo "$name: window 2 answered, window 1 plays on, $(rss_kib "$app") KiB resident"
done

after=$(rss_kib "$app")
echo "resident: $start KiB with window 1 alone, $baseline KiB after the first round," \
    "$after KiB after the second"
[ "$after" -le $((baseline + 65536)) ] ||
    fail "the second round grew the resident memory from $baseline to $after KiB"
expect_playing "at the end"
exit_cleanly "$window" "$app"
echo "hostile media: ok"
