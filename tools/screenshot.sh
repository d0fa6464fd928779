#!/bin/sh
# screenshot.sh [--demo] [--four] [OUT.png]: builds Velarion, starts it under
# a private Xvfb with two generated clips on its command line and saves a PNG
# of its window (default: build/screenshot.png). With --four it switches to
# four-window mode, opens two more clips through File > Open and plays all
# four before the picture is taken. With --demo the clips are the demo takes
# of make_demo.sh instead of the test patterns, played before the picture.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELARION_BUILD:-$root/build}
demo=no
if [ "${1:-}" = "--demo" ]; then
    demo=yes
    shift
fi
four=no
if [ "${1:-}" = "--four" ]; then
    four=yes
    shift
fi
out=${1:-$build/screenshot.png}
case $out in /*) ;; *) out=$(pwd)/$out ;; esac

cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target velarion >/dev/null
if [ "$demo" = yes ]; then
    sh "$root/tools/make_demo.sh" "$build/demo"
    set -- "$build/demo/take-a.mp4" "$build/demo/take-b.mp4" "$build/demo/take-c.mp4" \
        "$build/demo/take-d.mp4"
else
    media="$build/fixtures"
    sh "$root/tools/make_fixtures.sh" "$media"
    set -- "$media/h264_25.mp4" "$media/h264_2997.mp4" "$media/h264_60.mp4" "$media/vp9.webm"
fi

. "$root/tests/e2e/xsession.sh"

"$build/src/app/velarion" "$1" "$2" &
app=$!
started="$app"
window=$(main_window "$app") || { echo "screenshot.sh: no window" >&2; exit 1; }
# Let both players open and paint their first frames.
sleep 2

# The visible window of the program with exactly the title $1 (xdotool's
# own name search does not take Japanese patterns).
window_titled() {
    for id in $(xdotool search --onlyvisible --pid "$app" --name '' 2>/dev/null); do
        if [ "$(xdotool getwindowname "$id")" = "$1" ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# open_into N PATH: File > Open > the item of window N (1..4), PATH typed
# into the file dialog.
open_into() {
    xdotool windowfocus --sync "$window"
    xdotool key --delay 100 alt+f o "$1"
    n=0
    until dialog=$(window_titled "ファイルを開く"); do
        n=$((n + 1))
        [ $n -le 200 ] || { echo "screenshot.sh: no open dialog" >&2; exit 1; }
        sleep 0.05
    done
    xdotool windowfocus --sync "$dialog"
    xdotool type --delay 5 "$2"
    xdotool key Return
    n=0
    while window_titled "ファイルを開く" >/dev/null; do
        n=$((n + 1))
        [ $n -le 200 ] || { echo "screenshot.sh: the open dialog stays" >&2; exit 1; }
        sleep 0.05
    done
}

if [ "$four" = yes ]; then
    xdotool windowfocus --sync "$window"
    # "w" is also Re&wind's letter: the second one reaches 4ウインドウモード(4&WindowMode).
    xdotool key --delay 100 alt+c w w Return
    open_into 3 "$3"
    open_into 4 "$4"
    # Let the last clip open and the window take its new size; the larger
    # window may reach past the screen's lower edge.
    sleep 1
    xdotool windowmove --sync "$window" 0 0
fi
if [ "$four" = yes ] || [ "$demo" = yes ]; then
    xdotool windowfocus --sync "$window"
    xdotool key space
    sleep 1.5
fi
import -window "$window" "$out.tmp.png"
mv "$out.tmp.png" "$out"
echo "$out"
