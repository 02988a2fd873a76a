#!/usr/bin/env bash
# Runs the real program on a private Xvfb server, with the accessibility bus of a screen reader,
# and drives it with real X key and mouse events.
#   e2e.sh PROGRAM X_CLOSE GRAB_WINDOW OUTPUT_DIR SCENARIO
# Scenarios: road (one rating by keys, with a click to open the quality list, ending in
# "Finished"; what a screen reader is given at each step goes to OUTPUT_DIR/screen-reader-road.txt),
# escape, cancel (a click), close-box (the message a window manager sends).
set -euo pipefail
if [ -z "${KRC_PRIVATE_SESSION:-}" ]; then
    export KRC_PRIVATE_SESSION=1
    exec dbus-run-session -- "$0" "$@"
fi
program="$1" x_close="$2" grab_window="$3" out_dir="$4" scenario="$5"
here=$(dirname "$0")
. "$here/session.sh"
title="Keldmark's Rating Calculator"
mkdir -p "$out_dir"
work=$(mktemp -d)
xvfb_pid="" app_pid=""
cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' TERM INT

start_xvfb
start_accessibility_bus

# Waits up to the given seconds for the program to end on its own; sets exit_status.
wait_for_exit() {
    local tenths=$(($1 * 10))
    while kill -0 "$app_pid" 2>/dev/null && [ "$tenths" -gt 0 ]; do
        sleep 0.1
        tenths=$((tenths - 1))
    done
    kill "$app_pid" 2>/dev/null && echo "the program did not end; killed it"
    set +e
    wait "$app_pid"
    exit_status=$?
    set -e
    app_pid=""
}

expect_running() {
    kill -0 "$app_pid" 2>/dev/null || { echo "FAIL: the program ended after $1"; exit 1; }
}

# Arguments change nothing; one scenario passes some to show it.
arguments=()
[ "$scenario" = escape ] && arguments=(--unknown-option extra 42)
"$program" "${arguments[@]}" >"$work/program.log" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1) || {
    echo "FAIL: no window titled \"$title\" appeared"; cat "$work/program.log"; exit 1; }
# No window manager gives it the focus.
xdotool windowfocus --sync "$window"
# Keys count once the window has given the focus to Next.
"$here/screen_reader_road.py" ready "$window" || {
    echo "FAIL: the window never became ready for keys"; cat "$work/program.log"; exit 1; }
geometry=$(xdotool getwindowgeometry "$window" | tr '\n' ' ')
echo "window $window: $geometry"

case "$scenario" in
road)
    "$here/screen_reader_road.py" road "$window" "$out_dir/screen-reader-road.txt" \
        "$grab_window" "$out_dir/result-page.png" || {
        echo "FAIL: the road"; cat "$work/program.log"; exit 1; }
    ;;
escape)
    xdotool key Escape
    ;;
cancel)
    # Cancel stands in the button bar at 368, 355 and is 75 x 25.
    xdotool mousemove --window "$window" 405 367 click 1
    ;;
close-box)
    "$x_close" "$window"
    ;;
*)
    echo "unknown scenario $scenario"; exit 2 ;;
esac

wait_for_exit 10
echo "exit status: $exit_status"
if [ "$exit_status" -ne 0 ]; then
    echo "FAIL: expected exit status 0"; cat "$work/program.log"; exit 1
fi
echo "ok: $scenario"
