#!/bin/sh
# The real program under Xvfb: a second start while one runs ends at once
# with exit code 1 and leaves the first alone; a copy killed outright leaves
# no lock behind. Usage: single_instance.sh PATH_TO_VELARION
set -eu
velarion=$1
. "$(dirname "$0")/xsession.sh"

# A second start while the first runs.
"$velarion" &
first=$!
started="$first"
window=$(main_window "$first") || fail "the first copy shows no window"
set +e
timeout 30 "$velarion"
second=$?
set -e
[ "$second" -eq 1 ] || fail "the second copy ended with $second, not 1"
windows=$(xdotool search --onlyvisible --name '^Velarion$' | wc -l)
[ "$windows" -eq 1 ] || fail "$windows main windows are shown"
kill -0 "$first" 2>/dev/null || fail "the first copy is gone"
[ "$(main_window "$first")" = "$window" ] || fail "the first copy's window changed"
exit_cleanly "$window" "$first" "the first copy"

# A copy killed with SIGKILL does not block the next start.
"$velarion" &
killed=$!
started="$killed"
main_window "$killed" >/dev/null || fail "the copy to be killed shows no window"
kill -9 "$killed"
wait "$killed" 2>/dev/null || true
"$velarion" &
next=$!
started="$next"
window=$(main_window "$next") || fail "no window after a killed copy"
exit_cleanly "$window" "$next" "the copy after the killed one"
echo "single instance: ok"
