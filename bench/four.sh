#!/bin/sh
# about: four different 1080p30 H.264 clips playing at once for 30 s in four-window mode (windows at 50 %, software decoding): CPU time per second of playback, peak memory and frames dropped; reference four bare libmpv handles rendering in software at the same sizes
set -eu
build=${VELARION_BUILD:?run through bench/run}
root=${VELARION_ROOT:?run through bench/run}
seconds=${FOUR_SECONDS:-30}
zoom=${FOUR_ZOOM:-50}
cmake --build "$build" --target velarion_bench_four -j8 >/dev/null
bench="$build/bench/velarion_bench_four"

# Four clips, long enough for the run: the frame-number pattern of the test
# media on four different greys.
media="$build/bench-media"
frames=$(((seconds + 6) * 30))
clips=""
for grey in 0x707070 0x808080 0x909090 0x8c8c8c; do
    name="four_${grey}_$frames.mp4"
    sh "$root/tools/make_fixtures.sh" "$media" --clip "$name" 1920x1080 30 "$frames" "$grey"
    clips="$clips $media/$name"
done

out="$build/bench-four.txt"
# One after the other, so that neither shares the machine with the other.
# A screen that holds four windows at the zoom, which would otherwise come
# down to fit it.
platform="offscreen:configfile=${VELARION_BENCH_SCREEN:?run through bench/run}"
# shellcheck disable=SC2086
QT_QPA_PLATFORM=$platform "$bench" reference "$seconds" "$zoom" $clips | tee "$out"
# shellcheck disable=SC2086
QT_QPA_PLATFORM=$platform "$bench" four "$seconds" "$zoom" $clips | tee -a "$out"

cpu() { sed -n "s/^$1: cpu \([0-9.]*\) %.*/\1/p" "$out"; }
four=$(cpu four)
reference=$(cpu reference)
echo "four: $four %, reference $reference %, ratio $(awk -v a="$four" -v b="$reference" 'BEGIN { printf "%.2f", a / b }')"
