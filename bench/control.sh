#!/bin/sh
# about: control socket replies: 300 single steps of a 1080p30 pair (H.264 at 8 Mb/s, 250-frame GOPs) through the socket, each sent once the previous one was answered, time from the paint that shows the step's frame in both windows to the reply, p95; reference a query's round trip in the same run
set -eu
build=${VELARION_BUILD:?run through bench/run}
root=${VELARION_ROOT:?run through bench/run}
cmake --build "$build" --target velarion_bench_control -j6 >/dev/null
fixtures="$build/fixtures"
sh "$root/tools/make_fixtures.sh" "$fixtures" --bench
QT_QPA_PLATFORM="offscreen:configfile=${VELARION_BENCH_SCREEN:?run through bench/run}" exec "$build/bench/velarion_bench_control" \
    "$fixtures/h264_1080p30_8M.mp4" 300
