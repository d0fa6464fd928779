#!/bin/sh
# engine_not_linked.sh PROGRAM MODULE: the program loads neither libmpv nor
# FFmpeg's libraries when it starts, directly or through another library;
# the engine module does, which shows that the check sees them.
set -eu
engine_libraries='^[[:space:]]*lib(mpv|avcodec|avformat|avutil|avfilter|avdevice|swscale|swresample|placebo)\.so'
module=$(ldd "$2")
echo "$module" | grep -Eq "$engine_libraries" ||
    { echo "the engine module $2 loads no libmpv: $module" >&2; exit 1; }
found=$(ldd "$1" | grep -E "$engine_libraries" || true)
[ -z "$found" ] || { echo "$1 loads the engine's libraries at start: $found" >&2; exit 1; }
echo "ok: $1 starts without them; $2 has $(echo "$module" | wc -l) libraries"
