#!/usr/bin/env bash
# weston ends under the program's shown window, on Qt's Wayland platform: one line on standard
# error, exit code 0.
#   e2e-wayland-lost-compositor.sh PROGRAM OUTPUT_DIR
set -euo pipefail
here=$(dirname "$0")
. "$here/wayland-session.sh"
# The window is shown once weston has given it the keyboard, which a screen reader hears.
start_accessibility_bus
start_weston
env -u DISPLAY "$program" >"$work/out" 2>"$work/err" &
app_pid=$!
kill_at_exit "$app_pid"
show_on_failure+=("$work/err")
"$here/screen_reader_road.py" ready - || fail "the window never showed in weston"
kill -TERM "$weston_pid"
wait_for_exit "$weston_pid" 10 "weston"
wait_for_exit "$app_pid" 10 "the program, its compositor gone"
expect_one_line "compositor gone" "$exit_status" '^The graphical display was lost\.$'
echo "ok: lost compositor"
