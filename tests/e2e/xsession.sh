# Sourced by the end-to-end scripts: a private X server, a private runtime
# folder for the single-instance lock, and helpers to find and close windows.
# Everything started here is ended by its own id on exit.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# process_state PID: the state letter and the parent of process PID, or
# nothing when it is gone (the name before them may hold spaces and ")").
process_state() {
    sed 's/.*) //; s/^\([^ ]*\) \([^ ]*\).*/\1 \2/' "/proc/$1/stat" 2>/dev/null || true
}

# own_child PID: PID is a process this shell started and has not reaped yet.
# Process ids come round again (32768 of them on a default system), and a
# test running beside this one may now have one that was ours.
own_child() {
    [ "$(process_state "$1" | cut -d' ' -f2)" = "$$" ]
}

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    for pid in $started; do
        ! own_child "$pid" || kill -9 "$pid" 2>/dev/null || true
    done
    if [ -n "$xvfb_pid" ] && own_child "$xvfb_pid"; then
        kill "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
started=""
trap cleanup EXIT INT TERM

# -noreset: a server resets when its last client leaves, and closes a client
# that connects meanwhile; a program started just after another had ended then
# failed with "could not connect to display".
# A display number of its own, at random: the lowest free one, as -displayfd
# picks, may be one whose server is still going away, and that server then
# takes the new one's socket with it.
i=0
while [ ! -s "$work/display" ]; do
    if [ -z "$xvfb_pid" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
        number=$(($(od -An -N2 -tu2 /dev/urandom) % 50000 + 1000))
        Xvfb ":$number" -displayfd 3 -nolisten tcp -noreset -screen 0 1280x800x24 3>"$work/display" \
            2>"$work/xvfb.log" &
        xvfb_pid=$!
    fi
    i=$((i + 1))
    [ $i -le 200 ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
    sleep 0.05
done
DISPLAY=:$(cat "$work/display")
export DISPLAY
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
export VELARION_HWDEC=no
XDG_RUNTIME_DIR="$work/run"
export XDG_RUNTIME_DIR
mkdir -m 700 "$XDG_RUNTIME_DIR"

# The id of the visible main window of process $1, waiting up to 30 s.
main_window() {
    n=0
    while :; do
        id=$(xdotool search --onlyvisible --pid "$1" --name '^Velarion$' 2>/dev/null | head -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        n=$((n + 1))
        [ $n -le 600 ] || return 1
        kill -0 "$1" 2>/dev/null || return 1
        sleep 0.05
    done
}

# open_into WINDOW PATH: File > Open > WINDOW (1 to 4) in the program $app
# whose main window is $window, PATH typed into the dialog; waits until the
# dialog has taken it.
open_into() {
    xdotool windowfocus --sync "$window"
    xdotool key --delay 100 alt+f o "$1"
    dialog=""
    n=0
    while [ -z "$dialog" ]; do
        # The name's pattern also matches the main window: leave it out.
        dialog=$(xdotool search --onlyvisible --pid "$app" --name 'ファイルを開く' 2>/dev/null |
            grep -vx "$window" | head -n 1) || true
        n=$((n + 1))
        [ $n -le 160 ] || fail "no open dialog for window $1"
        if [ $n -eq 60 ]; then
            # A busy program can open its menu after the next key has gone
            # by: close what is open and ask again, once.
            xdotool key Escape Escape
            xdotool windowfocus --sync "$window"
            xdotool key --delay 100 alt+f o "$1"
        fi
        sleep 0.05
    done
    xdotool windowfocus --sync "$dialog"
    sleep 0.3
    xdotool type --delay 5 "$2"
    xdotool key Return
    n=0
    while xwininfo -id "$dialog" 2>/dev/null | grep -q 'IsViewable'; do
        n=$((n + 1))
        [ $n -le 100 ] || fail "the open dialog took no $2"
        sleep 0.05
    done
    xdotool windowfocus --sync "$window"
}

# end_by_signal WHAT SIGNAL: sends SIGNAL to the program $app and fails
# unless it ends with exit code 0 within two seconds (twenty under
# AddressSanitizer, whose program runs several times slower).
end_by_signal() {
    limit=2
    [ -z "${ASAN_OPTIONS:-}" ] || limit=20
    kill "-$2" "$app"
    n=0
    while kill -0 "$app" 2>/dev/null; do
        n=$((n + 1))
        [ $n -le $((limit * 10)) ] || fail "$1: still running $limit s after SIG$2"
        sleep 0.1
    done
    set +e
    wait "$app"
    rc=$?
    set -e
    [ "$rc" -eq 0 ] || fail "$1: ended with $rc after SIG$2"
}

# Chooses File > Exit in window $1 from the keyboard.
exit_by_menu() {
    timeout 10 xdotool windowfocus --sync "$1" || true
    xdotool key --delay 100 alt+f x
}

# Chooses File > Exit in window $1 and fails unless process $2 then ends with
# exit code 0 within 30 s; $3 names the process in the message. A busy
# program can open its menu after the next key has gone by: after 10 s the
# keys go once more.
exit_cleanly() {
    exit_by_menu "$1"
    n=0
    while kill -0 "$2" 2>/dev/null && [ "$(process_state "$2" | cut -d' ' -f1)" != Z ]; do
        n=$((n + 1))
        [ $n -le 300 ] || fail "${3:-the program} still runs 30 s after File > Exit"
        if [ $n -eq 100 ]; then
            xdotool key Escape Escape
            exit_by_menu "$1"
        fi
        sleep 0.1
    done
    set +e
    wait "$2"
    rc=$?
    set -e
    [ "$rc" -eq 0 ] || fail "${3:-the program} ended with $rc after File > Exit"
}
