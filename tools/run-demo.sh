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
sh tools/make_demo.sh "$demo"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run-demo.sh: no display; starting a virtual one (Xvfb :77)" >&2
    Xvfb :77 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    export DISPLAY=:77
    sleep 1
fi
exec "$root/build/src/app/velarion" "$demo/take-a.mp4" "$demo/take-b.mp4"
