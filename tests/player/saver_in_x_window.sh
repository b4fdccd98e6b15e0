#!/usr/bin/env bash
# The gift player as a screen saver, end to end: wrong options fail clearly;
# under Xvfb it draws into a window made by another program (as
# xscreensaver's is) and follows its size, draws into XSCREENSAVER_WINDOW
# when started with -root and ends when that window goes, and in a window
# of its own ends on a key. Skipped (77) without Xvfb or the X tools.
#   saver_in_x_window.sh PLAYER JIGTOOL
set -uo pipefail
player=$1
jigtool=$2
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A small gift made the way the game makes one.
convert -size 320x240 gradient:gold-navy "$work/picture.png" || exit 77
"$jigtool" make "$work/picture.png" -o "$work/Dusk.jsm" --pieces 12 >/dev/null || fail "no jigsaw"
"$jigtool" gift "$work/Dusk.jsm" -o "$work/Dusk" --player "$player" || fail "no gift"
unset XSCREENSAVER_WINDOW

# Garbage window numbers: a message and exit code 2, before any window.
out=$(QT_QPA_PLATFORM=offscreen "$work/Dusk" -window-id 12abc 2>&1)
rc=$?
[ "$rc" -eq 2 ] || fail "-window-id 12abc gave $rc"
[[ "$out" == *'-window-id wants an X window number'* ]] || fail "message: $out"
# No X display: a window number cannot be drawn into, said plainly.
out=$(QT_QPA_PLATFORM=offscreen "$work/Dusk" -window-id 0x400001 2>&1)
rc=$?
[ "$rc" -ne 0 ] || fail "-window-id under offscreen succeeded"
[[ "$out" == *'needs an X display'* ]] || fail "message: $out"

for tool in Xvfb xmessage xwininfo xdotool import; do
    command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done

# A display of our own.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$work/display")"

# The host window: black, as a screen saver's window is before it draws.
xmessage -name hostwin -geometry 400x300+0+0 -bg black -fg black -bd black " " &
pids+=($!)
id=$(xdotool search --sync --classname hostwin | head -1)
[ -n "$id" ] || fail "no host window"
mean() { import -window "$id" "$work/shot.png" 2>/dev/null &&
         convert "$work/shot.png" -format '%[fx:int(1000*mean)]' info:; }
before=$(mean)
children() { xwininfo -children -id "$id" | grep -o '^ *0x[0-9a-f]*' | tr -d ' '; }
children >"$work/children.before"

QT_QPA_PLATFORM=xcb "$player" "$work/Dusk" -window-id "$id" 2>"$work/saver.log" &
saver=$!
pids+=($saver)
drawn=
for _ in $(seq 150); do
    now=$(mean)
    if [ -n "$now" ] && [ "$now" -gt $((before + 40)) ]; then drawn=$now; break; fi
    kill -0 "$saver" 2>/dev/null || fail "the saver ended: $(cat "$work/saver.log")"
    sleep 0.2
done
[ -n "$drawn" ] || fail "nothing drawn into the window (mean $before -> $now)"

# The saver's window is a new child of the host and follows its size.
child=$(children | grep -vxFf "$work/children.before" | head -1)
[ -n "$child" ] || fail "the saver made no child window in the host"
child_size() { xwininfo -id "$child" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
[ "$(child_size)" = "400x300" ] || fail "child is $(child_size), not 400x300"
xdotool windowsize "$id" 520 360
for _ in $(seq 50); do [ "$(child_size)" = "520x360" ] && break; sleep 0.1; done
[ "$(child_size)" = "520x360" ] || fail "child stayed $(child_size) after the host grew"
kill -0 "$saver" 2>/dev/null || fail "the saver ended: $(cat "$work/saver.log")"

# As xscreensaver starts it: "-root" with the window in XSCREENSAVER_WINDOW.
# It draws there, and ends when that window goes.
xmessage -name second -geometry 200x150+450+0 -bg black -fg black -bd black " " &
host2=$!
id2=$(xdotool search --sync --classname second | head -1)
[ -n "$id2" ] || fail "no second host window"
before2=$(xwininfo -children -id "$id2" | grep -c '^ *0x')
XSCREENSAVER_WINDOW=$id2 QT_QPA_PLATFORM=xcb "$player" "$work/Dusk" -root 2>"$work/root.log" &
saver2=$!
pids+=($saver2)
for _ in $(seq 100); do
    [ "$(xwininfo -children -id "$id2" | grep -c '^ *0x')" -gt "$before2" ] && break
    sleep 0.1
done
[ "$(xwininfo -children -id "$id2" | grep -c '^ *0x')" -gt "$before2" ] ||
    fail "-root did not draw into XSCREENSAVER_WINDOW: $(cat "$work/root.log")"
kill "$host2"
for _ in $(seq 50); do kill -0 "$saver2" 2>/dev/null || break; sleep 0.1; done
kill -0 "$saver2" 2>/dev/null && fail "the saver outlived its window"
wait "$saver2" || fail "the saver ended with $? after its window went"

# In a window of its own a key ends it (mouse moves are checked in the unit
# tests: XTest does not move Xvfb's pointer here).
QT_QPA_PLATFORM=xcb "$player" "$work/Dusk" -window 2>"$work/own.log" &
own=$!
pids+=($own)
sleep 2
kill -0 "$own" 2>/dev/null || fail "the saver in its own window ended by itself: $(cat "$work/own.log")"
xdotool key space
for _ in $(seq 50); do kill -0 "$own" 2>/dev/null || break; sleep 0.1; done
kill -0 "$own" 2>/dev/null && fail "a key did not end the saver in its own window"
wait "$own" || fail "the saver ended with $? after a key"
echo "drawn: mean $before -> $drawn of 1000; followed to 520x360; -root into XSCREENSAVER_WINDOW, ended with it; ended by a key"
