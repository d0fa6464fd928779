#!/bin/sh
# about: share of 10 ms display ticks on which windows started by play for all windows show the same frame (pixels), two and four windows of a 1080p30 clip, 60 s each; reference the same players started one after the other
# bench/run sync [SECONDS [MIN_PCT]]: MIN_PCT makes it fail when the four-window share is below it.
set -eu
build=${VELARION_BUILD:?run through bench/run}
root=${VELARION_ROOT:?run through bench/run}
seconds=${1:-60}
cmake --build "$build" --target velarion_bench_sync -j8 >/dev/null
fixtures="$build/fixtures"
sh "$root/tools/make_fixtures.sh" "$fixtures" --bench
QT_QPA_PLATFORM=offscreen VELARION_HWDEC=no \
    exec "$build/bench/velarion_bench_sync" "$fixtures/h264_1080p30.mp4" "$seconds" ${2:+"$2"}
