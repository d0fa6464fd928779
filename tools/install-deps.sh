#!/bin/sh
# Installs every Debian package needed to build, run, test and benchmark
# Velarion. Idempotent; run as root on Debian 12.
set -eu
if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps.sh: run as root" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# pipewire brings the client configuration a desktop has: without it libpipewire
# writes to standard error each time libmpv tries its output. sway, wtype and
# grim: the Wayland session test (a compositor, keys, screenshots). dbus-daemon:
# the start-up benchmark's session bus.
PACKAGES="
    build-essential g++ cmake ninja-build pkg-config git
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libmpv-dev libavformat-dev libavcodec-dev libavfilter-dev libavutil-dev
    ffmpeg mpv
    xvfb xauth x11-utils xdotool imagemagick libx11-dev
    fonts-ipafont-gothic
    pulseaudio pulseaudio-utils
    pipewire
    googletest libgtest-dev libgmock-dev
    clang-format
    clang libclang-rt-14-dev llvm
    time
    python3
    qt6-translations-l10n librsvg2-bin
    desktop-file-utils appstream lintian dpkg-dev fakeroot file man-db shared-mime-info
    qt6-wayland sway wtype grim
    dbus-daemon
"
missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    apt-get update -q
    # shellcheck disable=SC2086
    apt-get install -y -q --no-install-recommends $missing
fi
