#!/bin/sh
# about: four different H.264 clips at real bit rates playing at once in four-window mode (software decoding), 1080p30 at 8 Mb/s and 4K30 at 40 Mb/s, windows of 960x540: CPU time per second of playback, peak memory and frames dropped; reference four bare libmpv handles rendering in software at the same sizes
# bench/run four [SECONDS]: SECONDS of play per configuration (default 20).
set -eu
build=${VELARION_BUILD:?run through bench/run}
root=${VELARION_ROOT:?run through bench/run}
seconds=${1:-20}
cmake --build "$build" --target velarion_bench_four -j6 >/dev/null
bench="$build/bench/velarion_bench_four"
export QT_QPA_PLATFORM="offscreen:configfile=${VELARION_BENCH_SCREEN:?run through bench/run}"

# Four clips per configuration, long enough for the run: the frame-number
# pattern of the test media on four different greys, under temporal noise at
# the bit rate of real footage.
media="$build/fixtures"
frames=$(((seconds + 6) * 30))
out="$build/bench-four.txt"
: >"$out"
configuration() { # size kbits zoom
    clips=""
    for grey in 0x707070 0x808080 0x909090 0x8c8c8c; do
        name="four_${1}_${2}k_${grey}_$frames.mp4"
        sh "$root/tools/make_fixtures.sh" "$media" --clip "$name" "$1" 30 "$frames" "$grey" "$2"
        clips="$clips $media/$name"
    done
    echo "four: $1 at $2 kb/s, zoom $3 %"
    # One after the other, so that neither shares the machine with the other.
    # shellcheck disable=SC2086
    "$bench" reference "$seconds" "$3" "$1" $clips | tee -a "$out"
    # shellcheck disable=SC2086
    "$bench" four "$seconds" "$3" "$1" $clips | tee -a "$out"
}
configuration 1920x1080 8000 50
configuration 3840x2160 40000 25

# Over both configurations: the mean CPU share and the sum of the drops.
sum() { sed -n "s/^$1: cpu [0-9.]* %.* dropped \([0-9]*\),.*/\1/p" "$out" | awk '{ s += $1 } END { print s }'; }
cpu() { sed -n "s/^$1: cpu \([0-9.]*\) %.*/\1/p" "$out" | awk '{ s += $1; n++ } END { printf "%.1f", s / n }'; }
four=$(cpu four)
reference=$(cpu reference)
echo "four: $four %, reference $reference %, ratio $(awk -v a="$four" -v b="$reference" 'BEGIN { printf "%.2f", a / b }'), dropped $(sum four), reference dropped $(sum reference)"
