#!/usr/bin/env bash
# The real program in a Wayland session: weston runs as a window of a private Xvfb server and
# passes the X key events that xdotool sends it on to its clients as Wayland input.
#   e2e-wayland.sh PROGRAM OUTPUT_DIR SCENARIO [APP_ID | QT_PLATFORM_PLUGIN_DIR]
# Scenarios:
#   road        on Qt's Wayland platform, with the accessibility bus of a screen reader: one rating
#               by the keyboard alone (the list opened with Alt+Down, Escape and Enter on the open
#               list, the keypad's Enter), the result texts read back through AT-SPI, Escape ends
#               it with exit code 0; what a screen reader is given goes to
#               OUTPUT_DIR/wayland-road.txt. The window's app id, which the dock matches with
#               the desktop entry, is APP_ID.
#   x11-first   with both WAYLAND_DISPLAY and DISPLAY set and no platform chosen, the program opens
#               an X11 window, centred on the screen; with QT_QPA_PLATFORM=wayland, a Wayland one.
#   no-plugin   with Qt's Wayland plugins hidden (in a mount namespace of its own): with no X
#               server, one line that says so, exit code 0; with one, the program runs on it and
#               Qt's message about the missing plugin is passed on in Qt's own form.
set -euo pipefail
here=$(dirname "$0")
. "$here/session.sh"
in_private_dbus_session "$0" "$@"
program="$1" out_dir="$2" scenario="$3" app_id="${4:-}" plugin_dir="${4:-}"
title="Keldmark's Rating Calculator"
mkdir -p "$out_dir"
begin_session
start_xvfb 1024x768
show_on_failure+=("$work/program.log")

case "$scenario" in
road)
    start_accessibility_bus
    start_weston
    # Only the keys go through the X server, to weston; the program sees Wayland alone.
    # The protocol log shows the app id the window asks for.
    env -u DISPLAY WAYLAND_DEBUG=client "$program" >"$work/program.log" 2>&1 &
    app_pid=$!
    kill_at_exit "$app_pid"
    "$here/screen_reader_road.py" ready - || fail "the window never became ready for keys"
    "$here/screen_reader_road.py" road - "$out_dir/wayland-road.txt" || fail "the road"
    grep -q "xdg_toplevel@[0-9]*\.set_app_id(\"$app_id\")" "$work/program.log" ||
        fail "the window's app id is not $app_id: $(grep -o 'set_app_id([^)]*)' "$work/program.log")"
    ;;
x11-first)
    start_weston
    # The platform the user chose holds: the window goes to weston, none to the X server.
    WAYLAND_DEBUG=client "$program" >"$work/program.log" 2>&1 &
    app_pid=$!
    kill_at_exit "$app_pid"
    wait_until 20 grep -q 'xdg_toplevel@[0-9]*\.set_title' "$work/program.log" ||
        fail "no Wayland window with QT_QPA_PLATFORM=wayland"
    [ -z "$(xdotool search --name "^$title\$")" ] || fail "an X11 window with QT_QPA_PLATFORM=wayland"
    # Keys count once weston has given the window the keyboard.
    wait_until 20 grep -q 'wl_keyboard@[0-9]*\.enter(' "$work/program.log" ||
        fail "weston never gave the window the keyboard"
    xdotool key Escape
    wait_for_exit "$app_pid" 10 "the program on Wayland"
    [ "$exit_status" -eq 0 ] || fail "exit status $exit_status on Wayland"
    echo "ok: QT_QPA_PLATFORM=wayland gives a Wayland window"
    unset QT_QPA_PLATFORM
    "$program" >"$work/program.log" 2>&1 &
    app_pid=$!
    kill_at_exit "$app_pid"
    # A Wayland window would show only inside weston's window, never as an X window of its own.
    wait_for_window "$title" 20
    centred() {
        read -r x y w h < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF}
            /Absolute upper-left Y/ {y=$NF} /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF}
            END {print x, y, w, h}')
        [ "$w" -eq 465 ] && [ "$h" -eq 390 ] && [ "${x}" -ge 279 ] && [ "${x}" -le 280 ] &&
            [ "$y" -eq 189 ]
    }
    wait_until 10 centred || fail "the X11 window is at ${x:-?},${y:-?}, ${w:-?}x${h:-?}, not centred"
    echo "X11 window $window at $x,$y, ${w}x$h"
    xdotool windowfocus --sync "$window"
    xdotool key Escape
    ;;
no-plugin)
    if ! unshare -rm true 2>/dev/null; then
        echo "SKIP: no mount namespace here (unshare -rm) to hide the Wayland plugins in"
        exit 77
    fi
    start_weston
    mkdir "$work/platforms"
    cp -L "$plugin_dir"/platforms/libqxcb.so "$work/platforms/"
    # Runs the program for up to 3 seconds with only the xcb plugin in Qt's plugin folder.
    without_wayland_plugin() {
        unshare -rm sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' sh \
            "$work/platforms" "$plugin_dir/platforms" timeout 3 "$@" >"$work/out" 2>"$work/err"
    }
    status=0
    without_wayland_plugin env DISPLAY= QT_QPA_PLATFORM= "$program" || status=$?
    [ "$status" -eq 0 ] || fail "no X server: exit code $status: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "no X server: wrote to standard output: $(cat "$work/out")"
    [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q 'no Wayland plugin.*qt6-wayland\.$' "$work/err" ||
        fail "no X server: expected one line about the missing plugin, got: $(cat "$work/err")"
    echo "ok (no X server): $(cat "$work/err")"
    # The X server answers; the user asked for Wayland first. The program runs until timeout ends it.
    status=0
    without_wayland_plugin env QT_QPA_PLATFORM='wayland;xcb' "$program" || status=$?
    [ "$status" -eq 124 ] || fail "with an X server: exit code $status: $(cat "$work/err")"
    expected='qt.qpa.plugin: Could not find the Qt platform plugin "wayland" in ""'
    [ "$(cat "$work/err")" = "$expected" ] ||
        fail "with an X server: expected Qt's own line, got: $(cat "$work/err")"
    echo "ok (with an X server): $(cat "$work/err")"
    echo "ok: $scenario"
    exit 0
    ;;
*)
    echo "unknown scenario $scenario"
    exit 2
    ;;
esac

wait_for_exit "$app_pid" 10 "the program"
echo "exit status: $exit_status"
[ "$exit_status" -eq 0 ] || fail "expected exit status 0"
echo "ok: $scenario"
