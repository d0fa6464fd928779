#!/bin/sh
# Installs what is needed, builds Velarion and starts it with two generated
# demo clips side by side.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ "$(id -u)" -eq 0 ]; then
    sh tools/install-deps.sh
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target velarion

demo="$root/build/demo"
mkdir -p "$demo"
make_clip() { # name, hue shift: the same motion, a different colour per take
    [ -s "$demo/$1" ] && return 0
    ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=480x360:rate=30000/1001:duration=20" \
        -vf "hue=h=$2,drawtext=fontfile=/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf:text='%{n}':x=16:y=h-56:fontsize=40:fontcolor=white:box=1:boxcolor=black@0.6" \
        -c:v libx264 -pix_fmt yuv420p -g 30 "$demo/$1"
}
make_clip take-a.mp4 0
make_clip take-b.mp4 120

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run-demo.sh: no display; starting a virtual one (Xvfb :77)" >&2
    Xvfb :77 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    export DISPLAY=:77
    sleep 1
fi
exec "$root/build/src/app/velarion" "$demo/take-a.mp4" "$demo/take-b.mp4"
