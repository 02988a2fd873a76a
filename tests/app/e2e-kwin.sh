#!/usr/bin/env bash
# The real program under KDE Plasma's window manager, asked for full screen by KWin itself, as its
# window menu and its scripts ask: the window must come back to its size and to where it was.
#   e2e-kwin.sh PROGRAM x11|wayland
# x11: kwin_x11 on a private Xvfb server and Qt's xcb platform; wayland: kwin_wayland as a window
# of that server and Qt's Wayland platform. What KWin knows of the window is read through its
# scripting interface.
set -euo pipefail
program="$1" platform="$2"
. "$(dirname "$0")/session.sh"
. /etc/os-release
if [ "${VERSION_ID%%.*}" = 12 ]; then
    echo "skipped: Debian 12 has KDE Plasma 5, whose platform theme and style are for Qt 5 only"
    exit 77
fi
in_private_dbus_session "$0" "$@"
begin_session
start_xvfb 1024x768
start_kwin "$platform"
show_on_failure+=("$work/program.log")

# Sets window_in_kwin to the window as KWin has it: "x y width height fullscreen" of its frame, or
# nothing before it is there. Each reading is a script of its own, whose line is told apart by its
# number.
readings=0
read_kwin_window() {
    readings=$((readings + 1))
    kwin_script "reading$readings" "for (const w of workspace.windowList())
        if (w.caption === \"$KRC_TITLE\")
            print(\"reading $readings:\", w.frameGeometry.x, w.frameGeometry.y,
                  w.frameGeometry.width, w.frameGeometry.height, w.fullScreen);"
    # KWin writes the line as the script runs, before the call that runs it returns.
    window_in_kwin=$(sed -n "s/^js: reading $readings: //p" "$work/kwin.log")
}
kwin_full_screen() {
    kwin_script "full-screen-$1" "for (const w of workspace.windowList())
        if (w.caption === \"$KRC_TITLE\") w.fullScreen = $1;"
}
# The protocol log's object numbers: libwayland 1.23 writes xdg_toplevel#25.
num='[@#][0-9]*'

if [ "$platform" = x11 ]; then
    start_program 20 "$program"
else
    env -u DISPLAY WAYLAND_DEBUG=client "$program" >"$work/program.log" 2>&1 &
    app_pid=$!
    kill_at_exit "$app_pid"
fi
# Placed and shown: KWin has the window, and it has drawn a frame.
placed() {
    read_kwin_window
    [ -n "$window_in_kwin" ]
}
wait_until 20 placed || fail "KWin has no window titled \"$KRC_TITLE\""
[ "$platform" = x11 ] || wait_until 20 grep -q "wl_keyboard$num\\.enter(" "$work/program.log" ||
    fail "KWin never gave the window the keyboard"
read_kwin_window
before=$window_in_kwin
echo "before: $before"
[[ $before == *" false" ]] || fail "the window starts in full screen: $before"

kwin_full_screen true
# The program takes full screen back; on Wayland its protocol log shows it asking.
if [ "$platform" = wayland ]; then
    wait_until 10 grep -q "xdg_toplevel$num\\.unset_fullscreen(" "$work/program.log" ||
        fail "the program did not ask to leave full screen"
fi
left() {
    read_kwin_window
    [[ $window_in_kwin == *" false" ]]
}
wait_until 10 left || fail "the window stayed in full screen: $window_in_kwin"
# KWin applies the full screen's place only as the program's next frame comes, after the program
# has asked to leave it: the window may get there a moment later, and must stay.
back() {
    read_kwin_window
    after=$window_in_kwin
    [ "$after" = "$before" ]
}
wait_until 10 back || fail "the window went from $before to $after (x y width height full screen)"
if wait_until 1 eval '! back'; then
    fail "the window moved from $before to $after after it was back"
fi
echo "after full screen: $after"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
echo "ok: full screen from KWin on $platform left the window at $after"
