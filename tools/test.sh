#!/bin/sh
# Installs what is needed, builds Velarion and runs every test: the full
# suite, then the whole suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, the threaded tests under ThreadSanitizer, the
# fuzz targets, the format check, and the installed tree with the Debian
# package (tools/check-install.sh).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ "$(id -u)" -eq 0 ]; then
    sh tools/install-deps.sh
fi
jobs=$(nproc)

echo "== format check"
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests bench tools -name '*.cpp' -o -name '*.h')
# shellcheck disable=SC2086
clang-format --dry-run --Werror $files

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
# The tests that read the lock's timing from the screen run after the others,
# side by side: beside the whole suite's decoders on every core, a player
# starved for a moment can fall a frame or two behind for as long as its
# speed nudge takes to close the gap, a second or two, which they would take
# for a lost lock.
timing='^velarion_e2e_(lock|loop|rates|frame_keys|four_window_signals)$'
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" --timeout 600 -E "$timing")
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$((jobs < 3 ? jobs : 3))" \
    --timeout 600 -R "$timing")

# ---- sanitizers and fuzzing (tools/sanitize.sh, tools/fuzz.sh)
sh tools/sanitize.sh
echo "== fuzzing, 30 s a target"
sh tools/fuzz.sh 30
# ---- end of sanitizers and fuzzing

echo "== desktop install and package"
sh tools/check-install.sh build
