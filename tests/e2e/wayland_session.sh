#!/bin/sh
# The real program on a Wayland compositor: sway headless with its software
# renderer, which blends every window by its alpha over a grey background.
# Two clips open from the command line (the compositor activates nothing on
# its own), their colours are their own and no grey shows through the
# window; keys through wtype play, pause and step them, and the compare view
# comes up, each read back from grim's screenshots; the socket switches to
# four-window mode. The pictures' colours are then those of the same start
# under Xvfb, to the pixel. sway refuses to run as root: as root the session
# runs as the user nobody.
# Usage: wayland_session.sh PATH_TO_VELARION FIXTURES_DIR PATH_TO_SCREEN_FRAMES
#        PATH_TO_VELARIONCTL
# Exit status 77: the session cannot be had here (skipped).
set -eu
velarion=$1
media=$2
screen_frames=$3
velarionctl=$4

fail() {
    echo "FAIL: $*" >&2
    [ ! -s "$work/app.log" ] || { echo "-- the program's standard error:" >&2; cat "$work/app.log" >&2; }
    exit 1
}
skip() {
    echo "SKIP: $*"
    exit 77
}
for tool in sway swaymsg wtype grim convert python3 Xvfb import xdotool; do
    command -v "$tool" >/dev/null || skip "no $tool (tools/install-deps.sh installs it)"
done

work=$(mktemp -d)
chmod 755 "$work"
started=""
cleanup() {
    for pid in $started; do
        kill "$pid" 2>/dev/null || true
    done
    sleep 0.2
    for pid in $started; do
        kill -9 "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# $as_user COMMAND...: runs COMMAND as the session's user, in its own
# environment (a word list, so that a job started with it is that command's
# own process).
run="$work/run"
shots="$work/shots"
mkdir -m 700 "$run" "$shots"
as_user="env -i PATH=/usr/bin:/bin HOME=$work XDG_RUNTIME_DIR=$run"
if [ "$(id -u)" -eq 0 ]; then
    chown 65534:65534 "$run" "$shots"
    as_user="setpriv --reuid=65534 --regid=65534 --clear-groups $as_user"
    $as_user test -x "$velarion" -a -r "$media/tone_440.mp4" -a -r "$velarionctl" ||
        skip "the user nobody cannot reach $velarion and its media"
fi

grey=3f3f3f
cat >"$work/config" <<EOF
output HEADLESS-1 resolution 1280x800 background #$grey solid_color
xwayland disable
EOF
$as_user WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$work/config" >"$work/sway.log" 2>&1 &
started="$!"
n=0
until [ -S "$run/wayland-1" ] && ls "$run"/sway-ipc.* >/dev/null 2>&1; do
    n=$((n + 1))
    [ $n -le 200 ] || { cat "$work/sway.log" >&2; fail "sway did not start"; }
    sleep 0.05
done
as_user="$as_user WAYLAND_DISPLAY=wayland-1 SWAYSOCK=$(ls "$run"/sway-ipc.* | head -n 1)"

$as_user QT_QPA_PLATFORM=wayland VELARION_AO=null VELARION_HWDEC=no VELARION_IPC="$run/ctl" \
    "$velarion" "$media/tone_440.mp4" "$media/tone_660.mp4" >"$work/app.log" 2>&1 &
app=$!
started="$app $started"

shot() {
    $as_user grim "$shots/shot.png"
}
frames() {
    shot
    "$screen_frames" "$shots/shot.png" 0x806040 0x408060
}
# until_frames WHAT TEST: waits up to 30 s until the frames "A B" pass TEST.
until_frames() {
    n=0
    while :; do
        set -- "$1" "$2" $(frames) -1 -1
        eval "$2" && return 0
        n=$((n + 1))
        [ $n -le 150 ] || fail "$1: the screen shows frames $3 $4"
        kill -0 "$app" 2>/dev/null || fail "$1: the program ended"
        sleep 0.2
    done
}
# press WHAT TEST KEY...: presses KEY (wtype's arguments) until TEST holds,
# looking $patience times (15 unless set) after each press. A virtual
# keyboard's first keys can go by before the window has its key map; a key
# that had its effect is not sent again.
press() {
    what=$1
    test=$2
    shift 2
    tries=0
    while :; do
        $as_user wtype "$@"
        n=0
        while [ $n -lt "${patience:-15}" ]; do
            eval "$test" && return 0
            sleep 0.2
            n=$((n + 1))
        done
        tries=$((tries + 1))
        [ $tries -lt 5 ] || fail "$what: no effect of the key"
    done
}
# stands: the frames on the screen stay for 0.4 s; they are then in $now.
stands() {
    now=$(frames)
    sleep 0.4
    [ "$(frames)" = "$now" ]
}
# pixels COLOUR: how many pixels of the video rows show COLOUR.
pixels() {
    shot
    convert "$shots/shot.png" -crop "$rect" +repage -fuzz 2% -fill black +opaque "#$1" \
        -fill white -opaque "#$1" -format '%[fx:int(mean*w*h+0.5)]' info:
}

until_frames "the clips open" '[ "$3 $4" = "0 0" ]'

# video_rows: the rows of the program's video windows on the screen, from
# sway's tree: below the menu and the tool bar (80 pixels), above the status
# bar.
video_rows() {
    $as_user swaymsg -t get_tree -r | python3 -c '
import json, sys
def walk(node):
    if node.get("pid") == int(sys.argv[1]):
        r = node["rect"]
        print("%dx%d+%d+%d" % (r["width"], r["height"] - 80 - 26, r["x"], r["y"] + 80))
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))' "$app"
}
# colours SHOT RECT: the four commonest colours of RECT on SHOT, commonest
# first.
colours() {
    convert "$1" -crop "$2" +repage -format %c histogram:info: |
        sort -rn | head -n 4 | sed 's/.*#\([0-9A-F]\{6\}\).*/\1/' | tr '\n' ' '
}

rect=$(video_rows)
[ -n "$rect" ] || fail "sway has no window of the program"
# The rows of the video windows: below the menu and the tool bar (80 pixels),
# above the status bar.
wayland_colours=$(colours "$shots/shot.png" "$rect")
# Nothing there is the compositor's grey: under pictures whose alpha is 0
# every black pixel shows it and every colour is lifted by it.
greys=$(convert "$shots/shot.png" -crop "$rect" +repage -fuzz 1% -fill white +opaque "#$grey" \
    -fill black -opaque "#$grey" -negate -format '%[fx:int(mean*w*h+0.5)]' info:)
[ "$greys" -eq 0 ] || fail "$greys pixels of the window show the compositor's grey"
# Each picture's own colour, as the clip has it (H.264 keeps it within a few).
for colour in 806040 408060; do
    found=$(pixels "$colour")
    [ "$found" -ge 40000 ] || fail "only $found pixels show the clip colour #$colour"
done

press "play" 'set -- $(frames) -1 -1; [ "$1" -ge 10 ] && [ "$2" -ge 10 ]' -k space
# A pause whose key was lost is sent again before the clips reach their end,
# where they stand too.
patience=4 press "pause" stands -k space
set -- $now
[ "$1" = "$2" ] && [ "$1" -lt 299 ] || fail "pause: the windows halted on $now"
halted=$1
press "a step" "[ \"\$(frames)\" = \"$((halted + 1)) $((halted + 1))\" ]" -k Next

# Four-window mode: two rows of windows, the clips' colours as they were.
two_rows=$rect
$as_user VELARION_IPC="$run/ctl" python3 "$velarionctl" mode windows=4 >/dev/null ||
    fail "four-window mode: the socket refused it"
n=0
until rect=$(video_rows) && [ "${rect#*x}" != "${two_rows#*x}" ]; do
    n=$((n + 1))
    [ $n -le 100 ] || fail "four-window mode: the window stays $rect"
    sleep 0.1
done
for colour in 806040 408060; do
    found=$(pixels "$colour")
    [ "$found" -ge 40000 ] || fail "four-window mode: only $found pixels show #$colour"
done

# The split view: the right window shows the left clip left of its line.
press "the split view" '[ "$(pixels 806040)" -ge 75000 ]' -k v

# Closed as the compositor's close does.
$as_user swaymsg kill >/dev/null
n=0
while kill -0 "$app" 2>/dev/null; do
    n=$((n + 1))
    [ $n -le 300 ] || fail "the program still runs 30 s after its window was closed"
    sleep 0.1
done
set +e
wait "$app"
rc=$?
set -e
[ "$rc" -eq 0 ] || fail "the program ended with $rc after its window was closed"

# The same start under Xvfb shows the same commonest colours, in the same order.
# A display number at random, again while the one tried is taken.
xvfb=""
n=0
until [ -s "$work/display" ]; do
    if [ -z "$xvfb" ] || ! kill -0 "$xvfb" 2>/dev/null; then
        Xvfb ":$(($(od -An -N2 -tu2 /dev/urandom) % 50000 + 1000))" -displayfd 3 -nolisten tcp \
            -noreset -screen 0 1280x800x24 3>"$work/display" 2>"$work/xvfb.log" &
        xvfb=$!
        started="$xvfb $started"
    fi
    n=$((n + 1))
    [ $n -le 200 ] || fail "Xvfb did not start"
    sleep 0.05
done
x="env DISPLAY=:$(cat "$work/display")"
$as_user $x QT_QPA_PLATFORM=xcb VELARION_AO=null VELARION_HWDEC=no \
    "$velarion" "$media/tone_440.mp4" "$media/tone_660.mp4" >"$work/app.log" 2>&1 &
app=$!
started="$app $started"
shot() {
    $x import -window root "$shots/shot.png"
}
until_frames "the clips open under Xvfb" '[ "$3 $4" = "0 0" ]'
window=$($x xdotool search --onlyvisible --pid "$app" --name '^Velarion$' | head -n 1)
rect=$($x xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { printf "%dx%d+%d+%d", w, h - 80 - 26, x, y + 80 }')
x11_colours=$(colours "$shots/shot.png" "$rect")
[ "$wayland_colours" = "$x11_colours" ] ||
    fail "the commonest colours are $wayland_colours on Wayland, $x11_colours under Xvfb"
echo "wayland session: ok"
