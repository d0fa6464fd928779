#!/bin/sh
# about: the real program under Xvfb with two, then four playing windows, driven by 20 random events a second (shortcut keys, mode switches, opens, closes, drops, seeks, full-screen toggles) for SECONDS (default 120): events sent, crashes, hangs and resident memory growth after the first minute
# Usage: bench/run soak [SECONDS]; SOAK_SEED picks the sequence of events.
set -eu
build=${VELARION_BUILD:?run through bench/run}
root=${VELARION_ROOT:?run through bench/run}
seconds=${1:-120}
seed=${SOAK_SEED:-$(date +%s)}
rate=20
[ "$seconds" -ge 70 ] || { echo "soak: at least 70 s (growth is measured after the first minute)" >&2; exit 2; }
cmake --build "$build" --target velarion velarion_bench_soak_x11 -j8 >/dev/null
velarion="$build/src/app/velarion"
x11="$build/bench/velarion_bench_soak_x11"
media="$build/soak-media"
sh "$root/tools/make_fixtures.sh" "$media"
clips="$media/tone_440.mp4 $media/tone_660.mp4 $media/tone_880.mp4 $media/tone_1100.mp4"
# clip N: the path of clip N (0 to 3) in $clip.
clip() {
    # shellcheck disable=SC2086
    set -- $clips "$1"
    shift "$5"
    clip=$1
}

. "$root/tests/e2e/xsession.sh"
screen=$(xwininfo -root | awk '/^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print w, h }')
pinger=""
stop_pinger() {
    if [ -n "$pinger" ]; then
        kill -TERM "$pinger" 2>/dev/null || true
        wait "$pinger" 2>/dev/null || true
        pinger=""
    fi
}
trap 'stop_pinger; cleanup' EXIT INT TERM

rss_kib() {
    awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0
}
# The time in ms into $now, from the uptime without starting a process (10 ms steps).
clock() {
    read -r up _ </proc/uptime
    now=$((${up%.*}${up#*.} * 10))
}
# Sleeps for $1 ms.
sleep_ms() {
    f=$(($1 % 1000))
    [ $f -ge 100 ] || f=0$f
    [ $f -ge 10 ] || f=0$f
    sleep "$(($1 / 1000)).$f"
}
# "X Y WIDTH HEIGHT" of the main window on the screen.
geometry() {
    xwininfo -id "$window" 2>/dev/null | awk '
        /Absolute upper-left X/ { x = $NF }
        /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF }
        /^ *Height:/ { h = $NF }
        END { print x + 0, y + 0, w + 0, h + 0 }'
}
# Alt+Enter with Enter going up while Alt is down, as the shortcut wants.
alt_enter() {
    xdotool keydown --delay 5 alt keydown --delay 5 Return keyup --delay 5 Return keyup alt
}
# A menu command from the keyboard; Escape closes whatever a disabled item
# left open.
menu() {
    xdotool key --delay 10 "$@" Escape Escape
}

# Starts the program with the first two clips, all-repeat, playing; its
# process is $app, its window $window, its GUI pinged by $pinger.
start() {
    # shellcheck disable=SC2086
    "$velarion" $(echo $clips | cut -d' ' -f1-2) 2>>"$work/stderr" &
    app=$!
    started="$started $app"
    window=$(main_window "$app") || fail "no main window"
    sleep 1
    xdotool windowfocus --sync "$window"
    menu alt+c r a
    menu alt+c p
    "$x11" ping "$window" >"$work/ping-$app" &
    pinger=$!
    clock
    born=$now
    place
}
# The main window's place, "X Y WIDTH HEIGHT" in $place; refreshed now and then.
place() {
    place=$(geometry)
}

# Brings the window to one state before its memory is read, since the size
# of the window and its pictures follow the zoom and the screen mode: all
# windows targeted, no full screen, 100 % (by way of 50 %, so that it changes).
settle() {
    xdotool key Escape Escape ctrl+0
    set -- $(geometry)
    [ "$3 $4" != "$screen" ] || alt_enter
    sleep 0.5
    menu alt+c z 0
    menu alt+c z 1
    sleep 2
}

# The shared "w" of Rewind and 4WindowMode: the second press reaches it.
four_window_mode() {
    xdotool key --delay 10 alt+c w w Return
}

# One random event of the kind named by the plan's line: KIND A B.
event() {
    kind=$1
    case $kind in
    key)
        case $2 in
        alt+Return) alt_enter ;;
        *) xdotool key "$2" ;;
        esac
        ;;
    play) menu alt+c p ;;
    repeat) menu alt+c r "$2" ;;
    fps) menu alt+c m ;;
    full) alt_enter ;;
    four)
        # Two windows and back to four (two events), so that the memory is read
        # in one mode.
        [ "$phase" -eq 2 ] || return 0
        four_window_mode
        sleep 0.2
        four_window_mode
        sent=$((sent + 1))
        ;;
    close) menu alt+f c "$2" ;;
    seek)
        set -- $place "$2"
        [ "$3" -gt 60 ] || return 0
        # The seek bar runs under the menu bar across the window.
        xdotool mousemove $(($1 + 10 + $5 * ($3 - 40) / 1000)) $(($2 + 66)) mousedown 1 mouseup 1
        ;;
    drop)
        set -- $place "$2" "$3" "$4"
        clip "$7"
        "$x11" drop "$window" $(($1 + $5 * $3 / 1000)) $(($2 + $6 * $4 / 1000)) "$clip" \
            2>>"$work/drops" ||
            drops_refused=$((drops_refused + 1))
        ;;
    open)
        clip "$3"
        xdotool key --delay 10 alt+f o "$2"
        dialog=""
        n=0
        while [ -z "$dialog" ] && [ $n -le 40 ]; do
            dialog=$(xdotool search --onlyvisible --pid "$app" --name 'ファイルを開く' 2>/dev/null |
                grep -vx "$window" | head -n 1) || true
            n=$((n + 1))
            sleep 0.05
        done
        if [ -n "$dialog" ]; then
            xdotool windowfocus --sync "$dialog"
            sleep 0.2
            xdotool type --delay 2 "$clip"
            xdotool key Return
            # A dialog that took no path would hold every later event.
            n=0
            while xwininfo -id "$dialog" 2>/dev/null | grep -q IsViewable && [ $n -le 20 ]; do
                n=$((n + 1))
                sleep 0.05
            done
            [ $n -le 20 ] || { xdotool key Escape; dialogs_left=$((dialogs_left + 1)); }
        else
            xdotool key Escape Escape # the window's item was disabled
        fi
        ;;
    esac
}

# The plan: one line per event, drawn with the seed. Keys come from the key
# table; the rest are the commands a user reaches by menu, mouse and drops.
awk -v seed="$seed" -v n=$((seconds * rate + rate)) 'BEGIN {
    srand(seed)
    split("space KP_Decimal period Prior Next ctrl+Left ctrl+Right KP_Add plus KP_Subtract minus " \
          "ctrl+0 ctrl+KP_0 ctrl+1 ctrl+KP_1 ctrl+2 ctrl+KP_2 ctrl+3 ctrl+KP_3 ctrl+4 ctrl+KP_4 " \
          "alt+Return", keys, " ")
    nkeys = length(keys)
    split("r a d", repeats, " ")
    for (i = 0; i < n; i++) {
        r = rand() * 100
        if (r < 46) print "key", keys[1 + int(rand() * nkeys)]
        else if (r < 50) print "play"
        else if (r < 53) print "repeat", repeats[1 + int(rand() * 3)]
        else if (r < 55) print "fps"
        else if (r < 57) print "four"
        else if (r < 63) print "full"
        else if (r < 67) print "close", 1 + int(rand() * 4)
        else if (r < 83) print "seek", int(rand() * 1000)
        else if (r < 99) print "drop", int(rand() * 1000), int(rand() * 1000), int(rand() * 4)
        else print "open", 1 + int(rand() * 4), int(rand() * 4)
    }
}' >"$work/plan"

crashes=0
drops_refused=0
dialogs_left=0
sent=0
phase=1
start
clock
begin=$now
end=$((begin + seconds * 1000))
# Two windows for the first half minute, then four.
four_at=$((begin + 30000))
next_sample=0
baseline=""
samples="$work/rss"
: >"$samples"
while read -r kind a b c; do
    clock
    [ "$now" -lt "$end" ] || break
    if ! kill -0 "$app" 2>/dev/null; then
        crashes=$((crashes + 1))
        wait "$app" 2>/dev/null || true
        echo "soak: the program ended at $(((now - begin) / 1000)) s; started again" >&2
        stop_pinger
        cat "$work/ping-$app" >>"$work/pings"
        start
        phase=1
        four_at=$now
        baseline=""
    fi
    if [ "$phase" -eq 1 ] && [ "$now" -ge "$four_at" ]; then
        phase=2
        xdotool windowfocus --sync "$window"
        four_window_mode
        sleep 1
        place
        set -- $place
        # Outside every video window: the free windows 2 and 3 take them.
        # shellcheck disable=SC2086
        "$x11" drop "$window" $(($1 + $3 - 5)) $(($2 + $4 - 5)) $(echo $clips | cut -d' ' -f3-4) || true
        menu alt+c p
    fi
    if [ -z "$baseline" ] && [ $((now - born)) -ge 60000 ]; then
        settle
        baseline=$(rss_kib "$app")
    fi
    if [ "$now" -ge "$next_sample" ]; then
        echo "$(((now - begin) / 1000)) $(rss_kib "$app")" >>"$samples"
        next_sample=$((now + 10000))
        xdotool windowfocus "$window" 2>/dev/null || true
    fi
    [ $((sent % 10)) -ne 0 ] || place
    event "$kind" "$a" "$b" "$c" || true
    sent=$((sent + 1))
    # Paced to the rate from the start; an event that took longer is not made up.
    due=$((begin + sent * 1000 / rate))
    clock
    [ "$now" -ge "$due" ] || sleep_ms $((due - now))
done <"$work/plan"
clock
elapsed=$((now - begin))
alive=yes
kill -0 "$app" 2>/dev/null || { alive=no; crashes=$((crashes + 1)); }
[ "$alive" = no ] || settle
final=$(rss_kib "$app")
stop_pinger
cat "$work/ping-$app" >>"$work/pings"
exit_state="the program had ended"
if [ "$alive" = yes ]; then
    # The close box: the menu may be hidden by a full-screen mode.
    xdotool key Escape Escape
    "$x11" close "$window"
    n=0
    while kill -0 "$app" 2>/dev/null && [ $n -le 100 ]; do
        n=$((n + 1))
        sleep 0.1
    done
    if kill -0 "$app" 2>/dev/null; then
        shown=$(xdotool search --onlyvisible --pid "$app" --name '.' 2>/dev/null |
            while read -r id; do printf '"%s" ' "$(xdotool getwindowname "$id")"; done)
        import -window root "$build/soak-exit.png"
        exit_state="did not end within 10 s of a close; windows shown: $shown(screen in $build/soak-exit.png)"
    else
        wait "$app" && exit_state="ended with 0" || exit_state="ended with $?"
    fi
fi

echo "resident KiB by second, as driven:" $(awk '{ printf "%s:%s ", $1, $2 }' "$samples")
echo "exit: $exit_state"
awk -v sent="$sent" -v ms="$elapsed" -v seed="$seed" -v refused="$drops_refused" \
    -v left="$dialogs_left" -v crashes="$crashes" 'BEGIN {
    printf "events: %d in %.0f s (%.1f a second), seed %s; drops refused %d, open dialogs that took no path %d; crashes %d\n",
        sent, ms / 1000, sent * 1000 / ms, seed, refused, left, crashes }'
awk '{ p += $2; h += $4; if ($6 > l) l = $6 } END {
    printf "hangs (GUI not answering a ping for over 1 s): %d of %d pings, longest answer %d ms\n",
        h, p, l }' "$work/pings"
[ -n "$baseline" ] || baseline=$final
awk -v a="$baseline" -v b="$final" 'BEGIN {
    g = (b - a) / 1024
    printf "resident, settled (all windows at 100 %%, no full screen): %.1f MiB after the first minute, %.1f MiB at the end\n", a / 1024, b / 1024
    printf "soak: %.1f MiB, reference 16 MiB, ratio %.2f\n", g, g / 16 }'
