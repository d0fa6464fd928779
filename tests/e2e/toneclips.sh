# Sourced after xsession.sh by the scripts that play the two tone clips
# (tone_440.mp4 and tone_660.mp4 of tools/make_fixtures.sh) and read their
# frame numbers from the screen; needs $velarion, $media and $screen_frames.

# The frame numbers that the two clips show on the screen now.
frames() {
    import -window root "$work/shot.png"
    "$screen_frames" "$work/shot.png" 0x806040 0x408060
}

# open_clips WHAT [FIRST SECOND]: starts the program with tone_440.mp4 and
# tone_660.mp4 (or two other files that begin with clips on their colours)
# and waits until both show their first frame; the process is $app, its
# window $window.
open_clips() {
    "$velarion" "${2:-$media/tone_440.mp4}" "${3:-$media/tone_660.mp4}" 2>>"$work/stderr" &
    app=$!
    started="$started $app"
    window=$(main_window "$app") ||
        fail "$1: no main window ($(kill -0 "$app" 2>/dev/null && echo running || echo ended); $(tail -n 5 "$work/stderr"))"
    n=0
    until [ "$(frames)" = "0 0" ]; do
        n=$((n + 1))
        [ $n -le 100 ] || fail "$1: the clips do not show their first frames ($(frames))"
        sleep 0.1
    done
    xdotool windowfocus --sync "$window"
}

# chord MODIFIER KEY: as a hand types it.
chord() {
    xdotool keydown "$1" keydown "$2" keyup "$2" keyup "$1"
}

# click_button INDEX: the tool bar's INDEX-th button (0 play, 1 pause).
click_button() {
    click_tool_bar $((12 + 25 * $1))
}

# click_tool_bar X: a click X pixels from the tool bar's left edge.
click_tool_bar() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + $1)) $((Y + 30)) click 1
    xdotool mousemove $((X + 600)) $((Y + 400)) # off the tool bar
}

# expect_offset WHAT OFFSET [LENGTH]: both windows show a frame, the second
# OFFSET frames after the first (counted round clips of LENGTH frames that
# loop).
expect_offset() {
    set -- "$1" "$2" "${3:-1000000}" $(frames)
    [ "$4" -ge 0 ] && [ "$5" -ge 0 ] || fail "$1: a window shows no frame ($4 $5)"
    [ $((($5 - $4 + $3) % $3)) -eq "$2" ] || fail "$1: frames $4 and $5, not $2 apart"
}

# until_still: waits until two screenshots 0.3 s apart show the same frames.
until_still() {
    last=$(frames)
    n=0
    while :; do
        sleep 0.3
        now=$(frames)
        [ "$now" != "$last" ] || return 0
        last=$now
        n=$((n + 1))
        [ $n -le 30 ] || fail "the windows do not come to rest ($now)"
    done
}

# step_second OFFSET: window 2 alone steps OFFSET frames ahead.
step_second() {
    chord ctrl 2
    i=0
    while [ $i -lt "$1" ]; do
        xdotool key Next
        i=$((i + 1))
        sleep 0.15
    done
    chord ctrl 0
    until_still
}

# four_window_mode: switches the window mode from the menu (the shared "w"
# of Rewind and 4WindowMode: the second press reaches it).
four_window_mode() {
    xdotool key --delay 20 alt+c w w Return
    sleep 0.5
}

# play_four: starts the program with the four tone clips in four-window mode,
# repeating all, and plays them; the process is $app, its window $window.
play_four() {
    "$velarion" "$media/tone_440.mp4" "$media/tone_660.mp4" 2>>"$work/stderr" &
    app=$!
    started="$started $app"
    window=$(main_window "$app") || fail "no main window"
    sleep 1
    xdotool windowfocus --sync "$window"
    four_window_mode
    open_into 3 "$media/tone_880.mp4"
    open_into 4 "$media/tone_1100.mp4"
    xdotool key --delay 20 alt+c r a
    xdotool key --delay 20 alt+c p
    sleep 1
}
