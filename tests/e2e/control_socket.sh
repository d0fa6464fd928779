#!/bin/sh
# The real program under Xvfb driven through its control socket by
# tools/velarionctl: every command, with the frames read back from the
# screen as soon as a seek, step or stop has been answered; bad
# requests answered with errors on a connection that stays usable; two
# clients at once; a stale socket and a symbolic link in the socket's place
# (the link's target untouched); the socket gone after quit.
# Usage: control_socket.sh PATH_TO_VELARION FIXTURES_DIR PATH_TO_SCREEN_FRAMES
set -eu
velarion=$1
media=$2
screen_frames=$3
. "$(dirname "$0")/xsession.sh"
. "$(dirname "$0")/toneclips.sh"
. "$(dirname "$0")/controlsession.sh"

expect() {
    [ "$2" = "$3" ] || fail "$1: \"$2\", not \"$3\""
}

# A socket nobody listens on any more, as a crashed run leaves it.
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$VELARION_IPC"
start
expect "socket mode" "$(stat -c %a "$VELARION_IPC")" 600

ctl open window=1 path="$media/tone_440.mp4" >/dev/null
ctl open window=2 path="$media/tone_660.mp4" >/dev/null
expect "after open" "$(frames)" "0 0"
expect "files" "$(ask '[w["file"].rsplit("/", 1)[1] for w in r["windows"]]')" \
    "['tone_440.mp4', 'tone_660.mp4']"
expect "facts" "$(ask '[(w["length"], w["rate"], w["state"]) for w in r["windows"]]')" \
    "[(300, 30, 'stopped'), (300, 30, 'stopped')]"

# No waiting after a reply: the frame is on the screen when it comes.
ctl seek target=2 frame=123 >/dev/null
expect "seek 123 in window 2" "$(frames)" "0 123"
expect "query after seek" "$(ask '[w["frame"] for w in r["windows"]]')" "[0, 123]"
ctl step target=all count=5 >/dev/null
expect "step 5" "$(frames)" "5 128"
ctl step target=1 count=-8 >/dev/null
expect "step back past the first frame" "$(frames)" "0 128"
ctl seek target=1 frame=5000 >/dev/null
expect "seek past the end" "$(frames)" "299 128"
ctl step target=1 count=1 >/dev/null
expect "step at the end" "$(frames)" "299 128"
expect "query at the end" "$(ask '[w["frame"] for w in r["windows"]]')" "[299, 128]"
ctl step target=1 count=-1 >/dev/null
expect "step back from the end" "$(frames)" "298 128"
expect "query after the step back" "$(ask '[w["frame"] for w in r["windows"]]')" "[298, 128]"

ctl select target=2 >/dev/null
expect "select" "$(ask 'r["target"]')" 2
ctl select target=all >/dev/null
ctl seek target=all frame=0 >/dev/null
expect "seek both" "$(frames)" "0 0"

# The pair measured as its windows stand; its frames, written and read; its
# worst frame on the screen.
ctl seek target=2 frame=5 >/dev/null
expect "measure" "$(ctl measure pair=1 | python3 -c '
import json, sys
r = json.load(sys.stdin)
print(r["frames"], r["first"], r["scaled"], r["psnr_avg"]["min"] <= r["psnr_avg"]["mean"])')" \
    "295 [0, 5] False True"
ctl metrics pair=1 path="$work/pair.csv" >/dev/null
expect "metrics file" "$(wc -l <"$work/pair.csv") $(head -n 1 "$work/pair.csv")" \
    "296 left_frame,right_frame,psnr_y,psnr_u,psnr_v,psnr_avg,ssim_y,ssim_all"
worst=$(ctl metrics pair=1 | python3 -c '
import json, sys
frames = json.load(sys.stdin)["frames"]
w = min(frames, key=lambda f: f["psnr_avg"])
print(len(frames), w["left_frame"], w["right_frame"])')
set -- $worst
expect "metrics reply" "$1" 295
ctl worst pair=1 rank=1 >/dev/null
expect "worst frame" "$(frames)" "$2 $3"
"$velarionctl" measure pair=2 >/dev/null 2>&1 && fail "measure of pair 2 in two-window mode"
ctl seek target=all frame=0 >/dev/null

# Window 2 shows the difference from window 1's picture instead of its own,
# then its own again; pair 2 is not on the screen.
ctl view pair=1 view=difference gain=8 >/dev/null
expect "difference view" "$(frames)" "0 -1"
ctl view pair=1 view=normal >/dev/null
expect "normal view" "$(frames)" "0 0"
"$velarionctl" view pair=2 view=split >/dev/null 2>&1 && fail "view of pair 2 in two-window mode"

# A snapshot right after a step on one connection: the step's frame is on
# the screen before libmpv has landed there.
mkdir "$work/shots"
replies=$(printf '%s\n' '{"command": "step", "target": "all", "count": 1}' \
    "{\"command\": \"snapshot\", \"folder\": \"$work/shots\"}" | "$velarionctl" --lines) ||
    fail "step and snapshot: $replies"
files=$(printf '%s\n' "$replies" | tail -n 1 | python3 -c 'import json, sys; print(" ".join(json.load(sys.stdin)["files"]))')
set -- $files
expect "snapshot files" "$#" 3
for f in "$@"; do
    [ -s "$f" ] || fail "snapshot: $f is missing"
done

# The start delay of window 2 applies when both start together.
ctl delay window=2 frames=4 >/dev/null
ctl play target=all >/dev/null
expect "playing" "$(ask '(r["sync"], [w["state"] for w in r["windows"]])')" \
    "('NG', ['playing', 'playing'])"
sleep 0.5
ctl pause target=all >/dev/null
set -- $(frames)
[ "$1" -gt 0 ] || fail "pause: window 1 has not played ($1 $2)"
# Without the delay they would be 0 apart; the lock of playing windows may
# slip by a frame on a loaded machine (the lock test holds it to the frame).
[ $(($2 - $1)) -ge 3 ] && [ $(($2 - $1)) -le 5 ] || fail "pause: frames $1 and $2, not 4 apart"
expect "paused" "$(ask '[w["state"] for w in r["windows"]]')" "['paused', 'paused']"

ctl stop target=all >/dev/null
expect "stop" "$(frames)" "0 0"
expect "stopped" "$(ask '[w["state"] for w in r["windows"]]')" "['stopped', 'stopped']"

# In step the sync indicator says OK, and the query with it.
ctl delay window=2 frames=0 >/dev/null
ctl play target=all >/dev/null
n=0
until [ "$(ask 'r["sync"]')" = OK ]; do
    n=$((n + 1))
    [ $n -le 20 ] || fail "sync never OK while both play from frame 0"
    sleep 0.1
done
ctl pause target=all >/dev/null

ctl play target=1 >/dev/null
expect "play one window" "$(ask '[w["state"] for w in r["windows"]]')" "['playing', 'paused']"
ctl pause target=1 >/dev/null

ctl mode windows=4 >/dev/null
expect "four windows" "$(ask '(r["mode"], [w["state"] for w in r["windows"]])')" \
    "(4, ['paused', 'paused', 'closed', 'closed'])"
ctl open window=4 path="$media/tone_880.mp4" >/dev/null
expect "window 4" "$(ask '[w["state"] for w in r["windows"]]')" \
    "['paused', 'paused', 'closed', 'stopped']"
ctl mode windows=2 >/dev/null
expect "two windows" "$(ask '(r["mode"], len(r["windows"]))')" "(2, 2)"

ctl close window=2 >/dev/null
expect "close" "$(ask '[w["state"] for w in r["windows"]]')" "['paused', 'closed']"
set -- $(frames)
expect "window 2 after close" "$2" -1

# Bad requests on one connection: each answered, the last one still works.
long=$(python3 -c 'print("{\"command\": \"query\", \"pad\": \"" + "x" * 70000 + "\"}")')
replies=$(printf '%s\n' \
    '{"command": "seek", "target": 1' \
    '{"command": "rewind"}' \
    '{"command": "seek", "target": 1, "frame": "12"}' \
    '{"command": "close", "window": 5}' \
    '{"command": "open", "window": 3, "path": "/x.mp4"}' \
    '{"command": "open", "window": 1, "path": "/no/such/file.mp4"}' \
    '{"command": "query", "command": "quit"}' \
    "$long" \
    '{"command": "close", "window": 2}' \
    '{"command": "query"}' | "$velarionctl" --lines) && fail "bad requests were accepted"
expect "replies to bad requests" "$(printf "%s\n" "$replies" | python3 -c '
import json, sys
print([json.loads(line)["ok"] for line in sys.stdin])')" \
    "[False, False, False, False, False, False, False, False, False, True]"
printf "%s\n" "$replies" | grep -q '"error":"unknown command \\"rewind\\""' || fail "unknown command: $replies"
printf "%s\n" "$replies" | grep -q '"error":"seek: \\"frame\\" must be a whole number' ||
    fail "wrong type: $replies"
printf "%s\n" "$replies" | grep -q '"error":"close: \\"window\\" must be a window from 1 to 4"' ||
    fail "window out of range: $replies"
printf "%s\n" "$replies" | grep -q '"error":"the line is longer than 65536 bytes"' ||
    fail "long line: $replies"
printf "%s\n" "$replies" | grep -q '"error":"\\"command\\" is given twice' ||
    fail "a key given twice: $replies"

# Two clients: one keeps its connection open while the other is served.
(
    echo '{"command": "seek", "target": 1, "frame": 42}'
    sleep 1
    echo '{"command": "query"}'
) | "$velarionctl" --lines >"$work/first" &
first=$!
sleep 0.3
expect "second client" "$(ask 'r["windows"][0]["frame"]')" 42
wait "$first" || fail "the first client: $(cat "$work/first")"
expect "first client" "$(grep -c '"ok":true' "$work/first")" 2
quit

# A link in the socket's place is replaced, not followed.
echo keep >"$work/precious"
ln -s "$work/precious" "$VELARION_IPC"
start
[ -S "$VELARION_IPC" ] && [ ! -L "$VELARION_IPC" ] || fail "the link was not replaced by a socket"
expect "the link's target" "$(cat "$work/precious")" keep
quit
expect "the link's target after quit" "$(cat "$work/precious")" keep
echo "control socket: ok"
