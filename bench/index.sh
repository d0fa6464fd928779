#!/bin/sh
# about: time from open to the complete frame index of a one-hour 1080p30 H.264 file (108,000 frames) and the index's memory; reference ffprobe listing the same packets' presentation times
set -eu
build=${VELARION_BUILD:?run through bench/run}
root=${VELARION_ROOT:?run through bench/run}
cmake --build "$build" --target velarion_bench_index -j6 >/dev/null
fixtures="$build/fixtures"
sh "$root/tools/make_fixtures.sh" "$fixtures" --hour
exec "$build/bench/velarion_bench_index" "$fixtures/h264_1080p30_hour.mp4"
