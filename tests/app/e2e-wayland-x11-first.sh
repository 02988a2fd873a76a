#!/usr/bin/env bash
# With both WAYLAND_DISPLAY and DISPLAY set and no platform chosen, the program opens an X11
# window, centred on the screen; with QT_QPA_PLATFORM=wayland, a Wayland one.
#   e2e-wayland-x11-first.sh PROGRAM OUTPUT_DIR
set -euo pipefail
here=$(dirname "$0")
. "$here/wayland-session.sh"
start_weston
# The platform the user chose holds: the window goes to weston, none to the X server.
WAYLAND_DEBUG=client "$program" >"$work/program.log" 2>&1 &
app_pid=$!
kill_at_exit "$app_pid"
wait_until 20 logged 1 xdg_toplevel.set_title || fail "no Wayland window with QT_QPA_PLATFORM=wayland"
[ -z "$(xdotool search --name "^$KRC_TITLE\$")" ] || fail "an X11 window with QT_QPA_PLATFORM=wayland"
# Keys count once weston has given the window the keyboard.
wait_until 20 logged 1 wl_keyboard.enter || fail "weston never gave the window the keyboard"
xdotool key Escape
wait_for_exit "$app_pid" 10 "the program on Wayland"
[ "$exit_status" -eq 0 ] || fail "exit status $exit_status on Wayland"
echo "ok: QT_QPA_PLATFORM=wayland gives a Wayland window"
unset QT_QPA_PLATFORM
# A Wayland window would show only inside weston's window, never as an X window of its own.
start_program 20 "$program"
read -r screen_width screen_height < <(xdpyinfo | awk '/dimensions:/ {sub("x", " ", $2); print $2}')
# The window's fixed size, and its place: centred, to the pixel where the halves are whole.
centred() {
    read -r x y w h < <(window_geometry)
    [ "$w" -eq 465 ] && [ "$h" -eq 390 ] &&
        [ $((2 * x - (screen_width - w))) -ge -1 ] && [ $((2 * x - (screen_width - w))) -le 1 ] &&
        [ $((2 * y - (screen_height - h))) -ge -1 ] && [ $((2 * y - (screen_height - h))) -le 1 ]
}
wait_until 10 centred || fail "the X11 window is at ${x:-?},${y:-?}, ${w:-?}x${h:-?}, not centred"
echo "X11 window $window at $x,$y, ${w}x$h"
xdotool windowfocus --sync "$window"
xdotool key Escape
ends_with_exit_0
echo "ok: X11 first"
