#!/bin/sh
# The real program under Xvfb, started with a missing file, a list file that
# adds nothing, a list file of three clips, a clip and one clip too many: the
# missing file's message comes up, the three clips fill window 0's playlist,
# the next clip goes to window 1 and the last is not used. Both windows take
# the size of their pictures; the state is read from VELARION_STATE_DUMP,
# written when the window closes.
# Usage: files_command_line.sh PATH_TO_VELARION FIXTURES_DIR
set -eu
velarion=$1
media=$2
. "$(dirname "$0")/xsession.sh"

# size WINDOW: "WIDTH HEIGHT" of the window.
size() {
    xwininfo -id "$1" | awk '/^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print w, h }'
}

# The id of the visible window named $2 of process $1, waiting up to 30 s.
window_named() {
    n=0
    while :; do
        id=$(xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        n=$((n + 1))
        [ $n -le 600 ] || return 1
        sleep 0.05
    done
}

clips="$work/clips"
mkdir "$clips"
for i in 1 2 3; do
    cp "$media/h264_160x120.mp4" "$clips/small$i.mp4"
    echo "$clips/small$i.mp4" >>"$clips/three.m3u"
done
: >"$clips/none.m3u"
dump="$work/state"

VELARION_STATE_DUMP="$dump" "$velarion" "$clips/missing.mp4" "$clips/none.m3u" \
    "$clips/three.m3u" "$media/h264_640x480.mp4" "$media/h264_25.mp4" &
app=$!
started="$app"
window=$(main_window "$app") || fail "no main window"
set -- $(size "$window")
empty_width=$1
empty_height=$2

box=$(window_named "$app" '^Error$') || fail "no message for the missing file"
xdotool windowfocus --sync "$box"
xdotool key Return

# 160 x 120 beside 640 x 480 instead of two empty 320 x 240 windows.
want="$((empty_width + 160)) $((empty_height + 240))"
n=0
while [ "$(size "$window")" != "$want" ]; do
    n=$((n + 1))
    [ $n -le 600 ] || fail "the window is $(size "$window"), not $want, with both clips open"
    sleep 0.05
done

exit_cleanly "$window" "$app"
[ -s "$dump" ] || fail "no state was written"

expected="$work/expected"
cat >"$expected" <<EOF
Opened[0]=1
ListCount[0]=3
ListPos[0]=1
Playlists[0][0]=$clips/small1.mp4
Playlists[0][1]=$clips/small2.mp4
Playlists[0][2]=$clips/small3.mp4
Opened[1]=1
ListCount[1]=1
ListPos[1]=1
Playlists[1][0]=$media/h264_640x480.mp4
Opened[2]=0
ListCount[2]=0
ListPos[2]=0
Opened[3]=0
ListCount[3]=0
ListPos[3]=0
EOF
diff "$expected" "$dump" || fail "the windows hold other playlists than expected"
echo "files on the command line: ok"
