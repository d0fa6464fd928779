#!/bin/sh
# The real program under Xvfb with two clips that have sound, once with the
# test sound server and once with no server at all: both windows play (their
# frame numbers advance on the screen), File > Exit ends the program, and so
# do SIGTERM, SIGINT and SIGHUP within two seconds, leaving no lock behind.
# A server that goes away while both play leaves them playing on silent, with
# a warning in the log.
# Usage: sound.sh PATH_TO_VELARION FIXTURES_DIR PATH_TO_SCREEN_FRAMES
set -eu
velarion=$1
media=$2
screen_frames=$3
. "$(dirname "$0")/xsession.sh"
. "$(dirname "$0")/toneclips.sh"

# Starts the program with both clips, plays them with Space and fails unless
# both windows' frames advance; leaves the process in $app, its window in $window.
start_playing() {
    open_clips "$1"
    xdotool key space
    sleep 1
    set -- "$1" $(frames)
    sleep 1
    set -- "$@" $(frames)
    echo "$1: frames $2 $3, a second later $4 $5"
    [ "$2" -gt 0 ] && [ "$4" -gt "$2" ] && [ "$3" -gt 0 ] && [ "$5" -gt "$3" ] ||
        fail "$1: the windows do not play"
}

# A server of this test's own, stopped while the windows play.
tools=$(dirname "$0")/../../tools
sh "$tools/sound-server.sh" start "$work/server"
PULSE_SERVER=unix:$work/server/native start_playing "a server that goes away"
sh "$tools/sound-server.sh" stop "$work/server"
sleep 1
set -- $(frames)
sleep 1
set -- "$@" $(frames)
echo "after the server went away: frames $1 $2, a second later $3 $4"
[ "$3" -gt "$1" ] && [ "$4" -gt "$2" ] || fail "the windows stopped with the sound server"
grep -q "playing without sound" "$work/stderr" || fail "no warning in the log"
end_by_signal "a server that goes away" TERM

for server in "the test sound server" "no sound server"; do
    if [ "$server" = "no sound server" ]; then
        PULSE_SERVER=unix:$work/no-server
        export PULSE_SERVER
    fi
    start_playing "$server"
    exit_cleanly "$window" "$app" "with $server, the program"
    for signal in TERM INT HUP; do
        start_playing "$server, SIG$signal"
        end_by_signal "$server" "$signal"
    done
done
echo "sound: ok"
