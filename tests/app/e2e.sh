#!/usr/bin/env bash
# Runs the real program on a private Xvfb server and drives it with real X key and mouse events.
#   e2e.sh PROGRAM X_CLOSE GRAB_WINDOW OUTPUT_DIR SCENARIO
# Scenarios: road (one rating by keys, with a click to open the quality list, ending in
# "Finished"), escape, cancel (a click), close-box (the message a window manager sends).
set -euo pipefail
program="$1" x_close="$2" grab_window="$3" out_dir="$4" scenario="$5"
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

# The server picks a free display number and writes it to the pipe once it accepts clients.
mkfifo "$work/displayfd"
exec 4<>"$work/displayfd"
Xvfb -displayfd 4 -screen 0 1024x768x24 -nolisten tcp -auth /dev/null >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 15 -u 4 display_number || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$display_number"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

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

# Enter and Escape go to the focused window; give it time to handle each before the next.
key() {
    xdotool key --delay 150 "$@"
    sleep 0.3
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
sleep 0.3
geometry=$(xdotool getwindowgeometry "$window" | tr '\n' ' ')
echo "window $window: $geometry"

case "$scenario" in
road)
    key Return                      # welcome: Next has the focus
    # The quality list, at its place on the Quality page: open it, take the first level.
    xdotool mousemove --window "$window" 264 242 click 1
    sleep 0.3
    key Down Return                 # "Green" chosen, the list closes
    key Return                      # Next to the Command page; its field takes the focus
    key 5 Return                    # a command value above 0, then Next
    key Return                      # combat record: no missions yet
    key Return                      # transportation
    key 5 0 Return                  # technology 50 %
    key 8 0 Return                  # support 80 %: Next computes the rating
    expect_running "the pages of one rating"
    "$grab_window" "$window" "$out_dir/result-page.png"
    key Return                      # "Finished"
    ;;
escape)
    key Escape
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
