#!/bin/sh
# The real program: --help and --version alone print to standard output and
# exit 0 without a display, also while a copy runs; "./--help", or --help
# beside another argument, is a file like any other.
# Usage: command_line_options.sh PATH_TO_VELARION VERSION FIXTURES_DIR
set -eu
velarion=$1
version=$2
media=$3
. "$(dirname "$0")/xsession.sh"

# answers OPTION: the program's standard output for OPTION, run without any
# display; fails unless it exits 0 and writes nothing to standard error.
answers() {
    set +e
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 10 "$velarion" "$1" \
        >"$work/out" 2>"$work/err"
    rc=$?
    set -e
    [ "$rc" -eq 0 ] || fail "$1 ended with $rc: $(cat "$work/err")"
    [ ! -s "$work/err" ] || fail "$1 wrote to standard error: $(cat "$work/err")"
    cat "$work/out"
}

check_answers() {
    [ "$(answers --version)" = "velarion $version" ] || fail "--version printed '$(cat "$work/out")'"
    answers --help | grep -q '^Usage: velarion \[FILE\]\.\.\.$' || fail "--help printed no usage"
}
check_answers

# A file named --help, given as ./--help: the window comes up and says that
# the file's type is not one it plays; nothing is printed.
cd "$work"
cp "$media/h264_25.mp4" ./--help
"$velarion" ./--help >"$work/stdout" &
app=$!
started="$app"
window=$(main_window "$app") || fail "./--help opened no window"
box=$(timeout 30 xdotool search --all --sync --onlyvisible --pid "$app" --name '^Error$' | head -n 1) ||
    fail "no message for the file named --help"
# The lock is held now: the answers still come.
check_answers
xdotool windowfocus --sync "$box"
xdotool key Return
exit_cleanly "$window" "$app"
[ ! -s "$work/stdout" ] || fail "./--help printed: $(cat "$work/stdout")"

# --help beside a clip: both are files; --help names none here, the clip opens.
rm ./--help
VELARION_STATE_DUMP="$work/state" "$velarion" --help "$media/h264_25.mp4" >"$work/stdout" &
app=$!
started="$app"
window=$(main_window "$app") || fail "--help with a clip opened no window"
box=$(timeout 30 xdotool search --all --sync --onlyvisible --pid "$app" --name '^Error$' | head -n 1) ||
    fail "no message for the missing file --help"
xdotool windowfocus --sync "$box"
xdotool key Return
exit_cleanly "$window" "$app"
grep -qx "Playlists\[0\]\[0\]=$media/h264_25.mp4" "$work/state" || fail "the clip did not go to window 0"
[ ! -s "$work/stdout" ] || fail "--help with a clip printed: $(cat "$work/stdout")"
echo "command line options: ok"
