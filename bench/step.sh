#!/bin/sh
# about: frame steps at 30 a second, 250 back and 250 forward, at 640x480 and 1920x1080, step to frame painted, 1080p30 H.264 at 8 Mb/s with 250-frame GOPs; reference a bare libmpv handle doing the first 30 of each run as exact seeks; also the first step after a pause of a 4K30 clip at 40 Mb/s, at 960x540 and 1920x1080 and in the split and difference views of a pair, against a bare libmpv handle doing it as an exact seek; closes on the worst p95 of every case
set -eu
build=${VELARION_BUILD:?run through bench/run}
root=${VELARION_ROOT:?run through bench/run}
cmake --build "$build" --target velarion_bench_step -j8 >/dev/null
fixtures="$build/fixtures"
sh "$root/tools/make_fixtures.sh" "$fixtures" --bench
QT_QPA_PLATFORM="offscreen:configfile=${VELARION_BENCH_SCREEN:?run through bench/run}" exec "$build/bench/velarion_bench_step" \
    "$fixtures/h264_1080p30_8M.mp4" 600 30 "$fixtures/h264_2160p30_40M.mp4"
