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
# media (tools/make_fixtures.sh) on four different greys.
media="$build/bench-media"
mkdir -p "$media"
pattern() { # grey
    chain="color=c=$1:s=1920x1080:r=30,format=yuv420p"
    chain="$chain,drawbox=x=0:y=0:w=iw:h=ih/4:color=black:t=fill"
    k=0
    while [ $k -lt 12 ]; do
        chain="$chain,drawbox=x=$k*iw/12:y=0:w=($k+1)*iw/12-$k*iw/12:h=ih/4:color=white:t=fill"
        chain="$chain:enable='mod(floor(n/$((1 << k))),2)'"
        k=$((k + 1))
    done
    printf '%s' "$chain"
}
frames=$(((seconds + 6) * 30))
clips=""
for grey in 0x707070 0x808080 0x909090 0x8c8c8c; do
    clip="$media/four_${grey}_$frames.mp4"
    if [ ! -e "$clip" ]; then
        ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "$(pattern $grey)" \
            -frames:v "$frames" -c:v libx264 -preset veryfast -g 250 -keyint_min 250 \
            -sc_threshold 0 -pix_fmt yuv420p -f mp4 "$clip.tmp"
        mv "$clip.tmp" "$clip"
    fi
    clips="$clips $clip"
done

out="$build/bench-four.txt"
# One after the other, so that neither shares the machine with the other.
# shellcheck disable=SC2086
QT_QPA_PLATFORM=offscreen "$bench" reference "$seconds" "$zoom" $clips | tee "$out"
# shellcheck disable=SC2086
QT_QPA_PLATFORM=offscreen "$bench" four "$seconds" "$zoom" $clips | tee -a "$out"

cpu() { sed -n "s/^$1: cpu \([0-9.]*\) %.*/\1/p" "$out"; }
four=$(cpu four)
reference=$(cpu reference)
echo "four: $four %, reference $reference %, ratio $(awk -v a="$four" -v b="$reference" 'BEGIN { printf "%.2f", a / b }')"
