#!/bin/sh
# about: latency from open, exact seek, step forward and step back to the target frame's pixels painted, 1080p30 H.264 at 8 Mb/s with 250-frame GOPs; reference a bare libmpv handle with the same render API
set -eu
build=${VELARION_BUILD:?run through bench/run}
root=${VELARION_ROOT:?run through bench/run}
cmake --build "$build" --target velarion_bench_seek -j8 >/dev/null
fixtures="$build/fixtures"
sh "$root/tools/make_fixtures.sh" "$fixtures" --bench
QT_QPA_PLATFORM="offscreen:configfile=${VELARION_BENCH_SCREEN:?run through bench/run}" exec "$build/bench/velarion_bench_seek" "$fixtures/h264_1080p30_8M.mp4" 600 30
