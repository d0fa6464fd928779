#!/bin/sh
# make_fixtures.sh OUTDIR [--bench]: generates the test media into OUTDIR.
# Idempotent: a file that exists is kept.
#
# Every video frame shows its own number: a row of 12 blocks across the top
# quarter of the picture, block k (k = 0 at the left) white (luma 235) when
# bit k of the frame number is set and black (luma 16) when it is clear; the
# rest of the picture is mid grey. Frame 0 is the first frame of the stream.
#
#   h264_25.mp4       H.264, 320x240, 25 fps, 100 frames, 250-frame GOPs
#   h264_2997.mp4     H.264, 320x240, 30000/1001 fps, 120 frames
#   h264_60.mp4       H.264, 320x240, 60 fps, 240 frames
#   h264_640x480.mp4  H.264, 640x480, 25 fps, 100 frames
#   h264_160x120.mp4  H.264, 160x120, 25 fps, 100 frames
#   h264_short.mp4    H.264, 320x240, 25 fps, 12 frames
#   h264_groups.mp4   H.264, 160x120, 25 fps, 600 frames, 250-frame GOPs (key frames 0, 250, 500)
#   h264_audio.mkv    H.264, 320x240, 25 fps, 100 frames from 0.5 s; AAC audio from 0 s to 4.4 s
#   vp9.webm          VP9, 320x240, 25 fps, 100 frames
#   mpeg2.ts          MPEG-2 with B-frames in MPEG-TS, 320x240, 25 fps, 100 frames, 12-frame GOPs
#   h264_gop250.ts    H.264 in MPEG-TS, 320x240, 25 fps, 100 frames, one key frame (no index to seek by)
#   audio.wav         audio only, 3 s
#   truncated.mp4     the first half of an H.264 mp4 whose index is at its end
#   empty.mp4         zero bytes
#   notmedia.mp4      text
#   tone_440.mp4      H.264, 320x240, 30 fps, 300 frames on 0x806040, with AAC audio: a
#   tone_660.mp4      sine of the named frequency for the whole clip; each on its own
#   tone_880.mp4      colour (0x408060, 0x604080, 0x808040 in this order), so that
#   tone_1100.mp4     a screenshot tells the windows apart
#   tone_25fps.mp4    the same at 25 fps, 250 frames, 550 Hz, on 0x408060
#   rotated_90.mp4    H.264, 25 fps, 50 frames, shown upright at 240x320 as a phone
#   rotated_180.mp4   writes it: stored turned, with the rotation in the stream's
#   rotated_270.mp4   display matrix (as FFmpeg's autorotation shows it); on
#                     0x806040, 0x408060 and 0x604080 in this order
#   vfr_30_15.mkv     H.264 with B-frames, 320x240, 120 frames on 0x806040: 60 at
#                     30 fps, then 60 at 15 fps (frame 60 at 2 s, frame 119 at 5.933 s)
#   vfr_30_15.mp4     the same in MP4
#   irregular.mp4     H.264 with B-frames, 320x240, 100 frames at irregular
#                     intervals: of a 120 fps stream, the frames n with n mod 7
#                     in {0, 2, 3, 6} (frame k at 7 * (k / 4) + (0, 2, 3, 6)[k % 4] / 120 s)
#   dropped_120.mkv   H.264 with B-frames, 320x240, a 120 fps stream of 240 frames
#                     that a recorder dropped 14 of: 40, 100-102 and 180-189
#   late.mp4          h264_25.mp4 starting at 0.5 s (an MP4 edit list that delays it)
#   late.mkv          h264_25.mp4 starting at 0.5 s in Matroska
#   trimmed.mp4       h264_25.mp4 with its first second cut off by an MP4 edit
#                     list: all 100 frames are kept, the first 25 before zero
#   two_videos.mkv    h264_25.mp4's video and then vfr_30_15.mp4's, the second the
#                     default stream
#   audio_first.ts    h264_audio.mkv in MPEG-TS: the sound starts 0.5 s before the video
#   mpeg4.avi         MPEG-4 part 2 with B-frames in AVI (packets with decoding
#                     times only), 320x240, 25 fps, 100 frames
#   cut_vfr.mkv       the first half of vfr_30_15.mkv
#   mid_gop.ts        mpeg2.ts from 40 % of its bytes: it starts inside a group
#                     of pictures, whose frames cannot be decoded
#   cut_faststart.mp4 the first half of vfr_30_15.mp4 written with its index first
#   raw.h264          h264_25.mp4's stream without a container (no timestamps)
#   restart.ts        mpeg2.ts twice in a row: the timestamps start again halfway
#   metric_crf18.mp4  H.264, 320x240, 25 fps, 50 frames of a moving test picture
#   metric_crf40.mp4  under temporal noise, at crf 18 and at crf 40
#   metric_720p.mp4   H.264, 1280x720 and 1920x1080, 25 fps, 10 frames: the moving
#   metric_1080p.mp4  test picture under noise, made at 1080p and scaled down
# With --bench also, at the bit rates of real footage (the pattern under
# temporal noise, which the decoder pays for as for real pictures):
#   h264_1080p30_8M.mp4    H.264, 1920x1080, 30 fps, 600 frames, 250-frame GOPs, 8 Mb/s
#   h264_1080p30_8M_tone.mp4  the same with AAC audio: a 440 Hz sine for the whole clip
#   h264_2160p30_40M.mp4   H.264, 3840x2160, 30 fps, 600 frames, 250-frame GOPs, 40 Mb/s
#
# make_fixtures.sh OUTDIR --metrics: two encodes of one source, for the
# measurement's benchmark:
#   h264_1080p30_8M.mp4    as with --bench
#   h264_1080p30_2M.mp4    the same pictures at 2 Mb/s
#
# make_fixtures.sh OUTDIR --hour: a clip an hour long, for the frame index's
# benchmark:
#   h264_1080p30_hour.mp4  H.264 with B-frames, 1920x1080, 30 fps, 108,000 frames:
#                     a 10 s clip of the pattern (one group of pictures) joined
#                     to itself 360 times without re-encoding, so the numbers on
#                     the frames go round every 300 frames
#
# make_fixtures.sh OUTDIR --clip NAME SIZE RATE FRAMES GREY [KBITS]: only the
# clip NAME, H.264 as above with 250-frame GOPs, on the grey GREY (0xRRGGBB);
# with KBITS, under temporal noise at that many kb/s.
#
# make_fixtures.sh OUTDIR --hostile: files that no player should trust, and
# a clip to play beside them:
#   playing.mp4       H.264, 320x240, 25 fps, 1500 frames (a minute), on the
#                     grey 0x4080c0
#   cut1.mp4, cut50.mp4, cut99.mp4
#                     an H.264 mp4 (640x480, 250 frames, index at its end) cut
#                     after 1 %, 50 %, 99 %
#   noise-header.mp4  the same mp4 with its first 4096 bytes replaced by noise
#   flipped.mp4       the same mp4 with one byte in a thousand inverted
#   huge.y4m          a raw-video header that claims 65535x65535, one short frame
#   zero.mp4          zero bytes
#   ten.mp4           10 bytes of noise
#   sparse.mp4        1 GiB of zeros, sparse (takes no disk)
#   fifo.mp4          a FIFO
#   folder.mp4        a folder
set -eu
if [ $# -lt 1 ]; then
    echo "usage: make_fixtures.sh OUTDIR [--bench | --metrics | --hostile | --hour | --clip NAME SIZE RATE FRAMES GREY [KBITS]]" >&2
    exit 2
fi
out=$1
bench=${2:-}
if [ "$bench" = "--clip" ] && [ $# -ne 7 ] && [ $# -ne 8 ]; then
    echo "usage: make_fixtures.sh OUTDIR --clip NAME SIZE RATE FRAMES GREY [KBITS]" >&2
    exit 2
fi
mkdir -p "$out"

# The frame-number pattern on a grey picture of the given size and rate, mid
# grey unless a grey is given; filters given after it choose the frames that
# are numbered (and keep their times).
pattern() {
    size=$1
    rate=$2
    chain="color=c=${3:-0x808080}:s=$size:r=$rate,format=yuv420p${4:+,$4}"
    chain="$chain,drawbox=x=0:y=0:w=iw:h=ih/4:color=black:t=fill"
    k=0
    while [ $k -lt 12 ]; do
        chain="$chain,drawbox=x=$k*iw/12:y=0:w=($k+1)*iw/12-$k*iw/12:h=ih/4:color=white:t=fill"
        chain="$chain:enable='mod(floor(n/$((1 << k))),2)'"
        k=$((k + 1))
    done
    printf '%s' "$chain"
}

ff() {
    ffmpeg -nostdin -hide_banner -loglevel error -y "$@"
}

# make NAME COMMAND...: runs COMMAND with the output path last, unless NAME exists.
make() {
    name=$1
    shift
    [ -e "$out/$name" ] && return 0
    tmp="$out/.tmp.$name"
    "$@" "$tmp"
    mv "$tmp" "$out/$name"
}

h264() { # size rate frames output
    h264_on 0x808080 "$@"
}
h264_on() { # grey size rate frames output
    ff -f lavfi -i "$(pattern "$2" "$3" "$1")" -frames:v "$4" -c:v libx264 -preset veryfast \
        -g 250 -keyint_min 250 -sc_threshold 0 -pix_fmt yuv420p -f mp4 "$5"
}
# The pattern under temporal noise at a near-constant bit rate: what real
# footage of that rate costs to decode. The noise averages out over a block,
# so the frame numbers stay readable.
h264_noisy() { # grey size rate frames kbits output
    ff -f lavfi -i "$(pattern "$2" "$3" "$1"),noise=alls=24:allf=t" -frames:v "$4" \
        -c:v libx264 -preset veryfast -g 250 -keyint_min 250 -sc_threshold 0 \
        -b:v "${5}k" -maxrate "${5}k" -bufsize "$(($5 * 2))k" -pix_fmt yuv420p -f mp4 "$6"
}
audio_video_mkv() {
    ff -itsoffset 0.5 -f lavfi -i "$(pattern 320x240 25)" \
        -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=4.4" \
        -map 0:v -map 1:a -frames:v 100 -c:v libx264 -preset veryfast -g 250 -sc_threshold 0 \
        -pix_fmt yuv420p -c:a aac -f matroska "$1"
}
vp9() {
    ff -f lavfi -i "$(pattern 320x240 25)" -frames:v 100 -c:v libvpx-vp9 -deadline realtime \
        -cpu-used 8 -b:v 500k -g 250 -f webm "$1"
}
mpeg2() {
    ff -f lavfi -i "$(pattern 320x240 25)" -frames:v 100 -c:v mpeg2video -bf 2 -g 12 -q:v 4 \
        -f mpegts "$1"
}
h264_ts() {
    ff -f lavfi -i "$(pattern 320x240 25)" -frames:v 100 -c:v libx264 -preset veryfast \
        -g 250 -keyint_min 250 -sc_threshold 0 -pix_fmt yuv420p -f mpegts "$1"
}
audio() {
    ff -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=3" -c:a pcm_s16le -f wav "$1"
}
truncated() {
    whole="$out/.whole.mp4"
    h264 320x240 25 100 "$whole"
    size=$(wc -c <"$whole")
    head -c $((size / 2)) "$whole" >"$1"
    rm -f "$whole"
}
tone() { # frequency colour output: ten seconds at 30 fps
    tone_at 30 "$@"
}
tone_at() { # rate frequency colour output
    ff -f lavfi -i "$(pattern 320x240 "$1" "$3")" \
        -f lavfi -i "sine=frequency=$2:sample_rate=48000:duration=10" \
        -map 0:v -map 1:a -frames:v $(($1 * 10)) -c:v libx264 -preset veryfast -g 250 -keyint_min 250 \
        -sc_threshold 0 -pix_fmt yuv420p -c:a aac -b:a 96k -f mp4 "$4"
}
with_tone() { # video output: the video with a 440 Hz sine beside it
    ff -i "$1" -f lavfi -i "sine=frequency=440:sample_rate=48000" -map 0:v -map 1:a -c:v copy \
        -c:a aac -b:a 96k -shortest -f mp4 "$2"
}
rotated() { # rotation colour output: the pattern stored turned, upright by its display matrix
    case $1 in
    90) turn=transpose=clock ;;
    180) turn=hflip,vflip ;;
    270) turn=transpose=cclock ;;
    esac
    ff -f lavfi -i "$(pattern 240x320 25 "$2"),$turn" -frames:v 50 -c:v libx264 -preset veryfast \
        -pix_fmt yuv420p -f mp4 "$3.stored"
    # FFmpeg 5.1 writes the tag as a display matrix only when it copies the stream.
    ff -i "$3.stored" -c copy -metadata:s:v:0 rotate="$1" -f mp4 "$3"
    rm -f "$3.stored"
}
# of_frames RATE FRAMES SELECT FORMAT OUTPUT: the frames of a stream at RATE
# that SELECT keeps, FRAMES of them, at their own times, with B-frames, on
# 0x806040 (a screenshot tells them from the window's greys).
of_frames() {
    ff -f lavfi -i "$(pattern 320x240 "$1" 0x806040 "select='$3'")" -frames:v "$2" \
        -fps_mode passthrough -c:v libx264 -preset veryfast -bf 3 -pix_fmt yuv420p -f "$4" "$5"
}
late_mp4() {
    ff -i "$out/h264_25.mp4" -c copy -output_ts_offset 0.5 -f mp4 "$1"
}
late_mkv() {
    ff -i "$out/h264_25.mp4" -c copy -output_ts_offset 0.5 -f matroska "$1"
}
trimmed_mp4() {
    ff -ss 1 -i "$out/h264_25.mp4" -c copy -f mp4 "$1"
}
two_videos_mkv() {
    ff -i "$out/h264_25.mp4" -i "$out/vfr_30_15.mp4" -map 0:v -map 1:v -c copy \
        -disposition:v:0 0 -disposition:v:1 default -f matroska "$1"
}
audio_first_ts() {
    ff -i "$out/h264_audio.mkv" -c copy -f mpegts "$1"
}
mpeg4_avi() {
    ff -f lavfi -i "$(pattern 320x240 25)" -frames:v 100 -c:v mpeg4 -bf 2 -q:v 4 -f avi "$1"
}
mid_gop_ts() {
    size=$(wc -c <"$out/mpeg2.ts")
    tail -c +$((size * 2 / 5 / 188 * 188 + 1)) "$out/mpeg2.ts" >"$1"
}
cut_vfr_mkv() {
    size=$(wc -c <"$out/vfr_30_15.mkv")
    head -c $((size / 2)) "$out/vfr_30_15.mkv" >"$1"
}
cut_faststart_mp4() {
    ff -i "$out/vfr_30_15.mp4" -c copy -movflags +faststart -f mp4 "$1.whole"
    size=$(wc -c <"$1.whole")
    head -c $((size / 2)) "$1.whole" >"$1"
    rm -f "$1.whole"
}
restart_ts() { cat "$out/mpeg2.ts" "$out/mpeg2.ts" >"$1"; }
raw_h264() {
    ff -i "$out/h264_25.mp4" -c copy -bsf:v h264_mp4toannexb -f h264 "$1"
}
# One source for the measurement's fixtures: different encodes of the same
# pictures.
metric() { # size frames crf output
    ff -f lavfi -i "testsrc2=s=1920x1080:r=25,noise=alls=12:allf=t,scale=$1:flags=bicubic" \
        -frames:v "$2" -c:v libx264 -preset veryfast -crf "$3" -pix_fmt yuv420p -f mp4 "$4"
}
hour() {
    ff -f lavfi -i "$(pattern 1920x1080 30)" -frames:v 300 -c:v libx264 -preset veryfast \
        -g 300 -keyint_min 300 -sc_threshold 0 -pix_fmt yuv420p -f mp4 "$1.part.mp4"
    i=0
    while [ $i -lt 360 ]; do
        echo "file '$(basename "$1").part.mp4'"
        i=$((i + 1))
    done >"$1.list"
    ff -f concat -safe 0 -i "$1.list" -c copy -f mp4 "$1"
    rm -f "$1.part.mp4" "$1.list"
}
empty() { : >"$1"; }
notmedia() { printf 'This is not a video.\n' >"$1"; }

# Bytes of noise, the same on every run.
noise() { # count output
    ff -f lavfi -i "anoisesrc=color=white:seed=11:sample_rate=48000:duration=1" -f u8 -ac 1 \
        "$2.raw"
    head -c "$1" "$2.raw" >"$2"
    rm -f "$2.raw"
}
source_mp4() {
    [ -e "$out/.source.mp4" ] || h264 640x480 25 250 "$out/.source.mp4"
}
cut() { # percent output
    source_mp4
    size=$(wc -c <"$out/.source.mp4")
    head -c $((size * $1 / 100)) "$out/.source.mp4" >"$2"
}
noise_header() {
    source_mp4
    noise 4096 "$1.noise"
    cat "$1.noise" >"$1"
    tail -c +4097 "$out/.source.mp4" >>"$1"
    rm -f "$1.noise"
}
flipped() {
    source_mp4
    od -An -v -tu1 "$out/.source.mp4" | LC_ALL=C awk '
        { for (i = 1; i <= NF; i++) { b = $i; if (n % 1000 == 999) b = 255 - b; printf "%c", b; n++ } }' >"$1"
}
huge_y4m() {
    printf 'YUV4MPEG2 W65535 H65535 F25:1 Ip A1:1 C420jpeg\nFRAME\n' >"$1"
    head -c 1000 /dev/zero >>"$1"
}
ten() { noise 10 "$1"; }
sparse() { truncate -s 1G "$1"; }
fifo() { mkfifo "$1"; }
folder() { mkdir "$1"; }

if [ "$bench" = "--hostile" ]; then
    make playing.mp4 h264_on 0x4080c0 320x240 25 1500
    make cut1.mp4 cut 1
    make cut50.mp4 cut 50
    make cut99.mp4 cut 99
    make noise-header.mp4 noise_header
    make flipped.mp4 flipped
    make huge.y4m huge_y4m
    make zero.mp4 empty
    make ten.mp4 ten
    make sparse.mp4 sparse
    make fifo.mp4 fifo
    make folder.mp4 folder
    rm -f "$out/.source.mp4"
    exit 0
fi
if [ "$bench" = "--metrics" ]; then
    make h264_1080p30_8M.mp4 h264_noisy 0x808080 1920x1080 30 600 8000
    make h264_1080p30_2M.mp4 h264_noisy 0x808080 1920x1080 30 600 2000
    exit 0
fi
if [ "$bench" = "--hour" ]; then
    make h264_1080p30_hour.mp4 hour
    exit 0
fi
if [ "$bench" = "--clip" ]; then
    if [ $# -eq 8 ]; then
        make "$3" h264_noisy "$7" "$4" "$5" "$6" "$8"
    else
        make "$3" h264_on "$7" "$4" "$5" "$6"
    fi
    exit 0
fi
make h264_25.mp4 h264 320x240 25 100
make h264_2997.mp4 h264 320x240 30000/1001 120
make h264_60.mp4 h264 320x240 60 240
make h264_640x480.mp4 h264 640x480 25 100
make h264_160x120.mp4 h264 160x120 25 100
make h264_short.mp4 h264 320x240 25 12
make h264_groups.mp4 h264 160x120 25 600
make h264_audio.mkv audio_video_mkv
make vp9.webm vp9
make mpeg2.ts mpeg2
make h264_gop250.ts h264_ts
make audio.wav audio
make truncated.mp4 truncated
make empty.mp4 empty
make notmedia.mp4 notmedia
make tone_440.mp4 tone 440 0x806040
make tone_660.mp4 tone 660 0x408060
make tone_880.mp4 tone 880 0x604080
make tone_1100.mp4 tone 1100 0x808040
make tone_25fps.mp4 tone_at 25 550 0x408060
make rotated_90.mp4 rotated 90 0x806040
make rotated_180.mp4 rotated 180 0x408060
make rotated_270.mp4 rotated 270 0x604080
make vfr_30_15.mkv of_frames 30 120 'lt(n,60)+not(mod(n,2))' matroska
make vfr_30_15.mp4 of_frames 30 120 'lt(n,60)+not(mod(n,2))' mp4
make irregular.mp4 of_frames 120 100 'eq(mod(n,7),0)+eq(mod(n,7),2)+eq(mod(n,7),3)+eq(mod(n,7),6)' mp4
make dropped_120.mkv of_frames 120 226 'not(eq(n,40)+between(n,100,102)+between(n,180,189))' matroska
make late.mp4 late_mp4
make late.mkv late_mkv
make trimmed.mp4 trimmed_mp4
make two_videos.mkv two_videos_mkv
make audio_first.ts audio_first_ts
make mpeg4.avi mpeg4_avi
make cut_vfr.mkv cut_vfr_mkv
make mid_gop.ts mid_gop_ts
make cut_faststart.mp4 cut_faststart_mp4
make raw.h264 raw_h264
make restart.ts restart_ts
make metric_crf18.mp4 metric 320x240 50 18
make metric_crf40.mp4 metric 320x240 50 40
make metric_720p.mp4 metric 1280x720 10 30
make metric_1080p.mp4 metric 1920x1080 10 30
if [ "$bench" = "--bench" ]; then
    make h264_1080p30_8M.mp4 h264_noisy 0x808080 1920x1080 30 600 8000
    make h264_1080p30_8M_tone.mp4 with_tone "$out/h264_1080p30_8M.mp4"
    make h264_2160p30_40M.mp4 h264_noisy 0x808080 3840x2160 30 600 40000
fi
