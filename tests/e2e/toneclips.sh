# Sourced after xsession.sh by the scripts that play the two tone clips
# (tone_440.mp4 and tone_660.mp4 of tools/make_fixtures.sh) and read their
# frame numbers from the screen; needs $velarion, $media and $screen_frames.

# The frame numbers that the two clips show on the screen now.
frames() {
    import -window root "$work/shot.png"
    "$screen_frames" "$work/shot.png" 0x806040 0x408060
}

# open_clips WHAT: starts the program with both clips and waits until both
# show their first frame; the process is $app, its window $window.
open_clips() {
    "$velarion" "$media/tone_440.mp4" "$media/tone_660.mp4" 2>>"$work/stderr" &
    app=$!
    started="$started $app"
    window=$(main_window "$app") || fail "$1: no main window"
    n=0
    until [ "$(frames)" = "0 0" ]; do
        n=$((n + 1))
        [ $n -le 100 ] || fail "$1: the clips do not show their first frames ($(frames))"
        sleep 0.1
    done
    xdotool windowfocus --sync "$window"
}
