#!/bin/sh
# about: share of display ticks on which windows started by play for all windows show the same frame (one picture of the whole window), and the largest pause landing error over 20 play/pause cycles; two and four windows of a 1080p30 clip at 8 Mb/s with sound, unloaded, with (cores - 2) busy threads, and four windows with those and another program keeping three more cores busy; reference the same players started one after the other, each on its own
# bench/run sync [SECONDS]: SECONDS of play per configuration (default 60).
set -eu
build=${VELARION_BUILD:?run through bench/run}
root=${VELARION_ROOT:?run through bench/run}
seconds=${1:-60}
cmake --build "$build" --target velarion_bench_sync -j8 >/dev/null
fixtures="$build/fixtures"
sh "$root/tools/make_fixtures.sh" "$fixtures" --bench
busy=$(($(nproc) - 2))
[ "$busy" -ge 0 ] || busy=0
QT_QPA_PLATFORM=offscreen VELARION_HWDEC=no \
    exec "$build/bench/velarion_bench_sync" "$fixtures/h264_1080p30_8M_tone.mp4" "$seconds" "$busy"
