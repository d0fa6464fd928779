#!/bin/sh
# make_demo.sh OUTDIR: four 20-second demo clips of one generated scene (a
# culture of cells drifting over a coloured field), as a comparison would
# have them: take-a.mp4 a good encode, take-b.mp4 a starved one, take-c.mp4
# a colour grade, take-d.mp4 an upscale from half size. 480x270 at
# 30000/1001 fps, frame number in the lower left. Idempotent.
set -eu
out=$1
mkdir -p "$out"
font=/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf
scene="$out/scene.mkv"
if [ ! -s "$scene" ]; then
    ffmpeg -loglevel error -y \
        -f lavfi -i "gradients=s=480x270:r=30000/1001:c0=0x1b2a49:c1=0x3a6ea5:c2=0xe07a3a:c3=0xf4d35e:n=4:speed=0.015:type=radial" \
        -f lavfi -i "life=s=240x135:mold=25:r=30000/1001:ratio=0.12:seed=7:death_color=#000000:life_color=#ffffff:mold_color=#606060" \
        -filter_complex "[0]format=gbrp[field];[1]scale=480:270:flags=bicubic,gblur=sigma=1.5,format=gbrp[cells];[field][cells]blend=all_mode=softlight:all_opacity=0.8,format=yuv420p" \
        -t 20 -c:v libx264 -qp 0 -preset ultrafast "$scene.tmp.mkv"
    mv "$scene.tmp.mkv" "$scene"
fi

take() { # name, filter before the frame number, x264 options...
    name=$1
    filter=$2
    shift 2
    [ -s "$out/$name" ] && return 0
    ffmpeg -loglevel error -y -i "$scene" \
        -vf "$filter,drawtext=fontfile=$font:text='%{n}':x=12:y=h-44:fontsize=30:fontcolor=white:box=1:boxcolor=black@0.55" \
        -c:v libx264 -pix_fmt yuv420p -g 30 "$@" "$out/$name.tmp.mp4"
    mv "$out/$name.tmp.mp4" "$out/$name"
}
take take-a.mp4 null -crf 18
take take-b.mp4 null -crf 40 -preset veryfast
take take-c.mp4 "eq=saturation=1.5:gamma=0.85:contrast=1.1" -crf 20
take take-d.mp4 "scale=240:136,scale=480:270:flags=neighbor" -crf 20
