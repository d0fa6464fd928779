#!/bin/sh
# about: time until the per-frame PSNR and SSIM of two 1080p30 600-frame H.264 encodes of one source (8 and 2 Mb/s) are complete; reference ffmpeg running the same psnr and ssim filters with the same threads
set -eu
build=${VELARION_BUILD:?run through bench/run}
root=${VELARION_ROOT:?run through bench/run}
cmake --build "$build" --target velarion_bench_metrics -j4 >/dev/null
fixtures="$build/fixtures"
sh "$root/tools/make_fixtures.sh" "$fixtures" --metrics
exec "$build/bench/velarion_bench_metrics" "$fixtures/h264_1080p30_8M.mp4" "$fixtures/h264_1080p30_2M.mp4"
