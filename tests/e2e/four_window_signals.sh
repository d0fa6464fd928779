#!/bin/sh
# The real program under Xvfb, four tone clips playing in four-window mode:
# SIGTERM, SIGINT and SIGHUP each end it within two seconds, cleanly.
# Usage: four_window_signals.sh PATH_TO_VELARION FIXTURES_DIR PATH_TO_SCREEN_FRAMES
set -eu
velarion=$1
media=$2
screen_frames=$3
. "$(dirname "$0")/xsession.sh"
. "$(dirname "$0")/toneclips.sh"

for signal in TERM INT HUP; do
    play_four
    end_by_signal "four windows playing" "$signal"
done
echo "four-window signals: ok"
