#!/bin/sh
# screenshot.sh [OUT.png]: builds Velarion, starts it under a private Xvfb
# with two generated clips on its command line and saves a PNG of its
# window (default: build/screenshot.png).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELARION_BUILD:-$root/build}
out=${1:-$build/screenshot.png}
case $out in /*) ;; *) out=$(pwd)/$out ;; esac

cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target velarion >/dev/null
media="$build/fixtures"
sh "$root/tools/make_fixtures.sh" "$media"

. "$root/tests/e2e/xsession.sh"

"$build/src/app/velarion" "$media/h264_25.mp4" "$media/h264_2997.mp4" &
app=$!
started="$app"
window=$(main_window "$app") || { echo "screenshot.sh: no window" >&2; exit 1; }
# Let both players open and paint their first frames.
sleep 2
import -window "$window" "$out.tmp.png"
mv "$out.tmp.png" "$out"
echo "$out"
