#!/usr/bin/env bash
# The real program on Qt's Wayland platform under weston, with ru, which has no Latin letters, as
# the keyboard's only layout: Alt and the keys that type N and B in the US layout go to the next
# page and back, and Escape ends it with exit code 0.
#   e2e-wayland-access-keys.sh PROGRAM OUTPUT_DIR
set -euo pipefail
here=$(dirname "$0")
. "$here/wayland-session.sh"
only_layout ru
start_accessibility_bus
start_weston
env -u DISPLAY "$program" >"$work/program.log" 2>&1 &
app_pid=$!
kill_at_exit "$app_pid"
"$here/screen_reader_road.py" ready - || fail "the window never became ready for keys"
alt_and_key AB06
"$here/screen_reader_road.py" page - "$("$here/shared_facts.py" heading 1)" ||
    fail "Alt and the key of N did not go to the Quality page"
echo "Alt and the key of N: the Quality page"
alt_and_key AB05
"$here/screen_reader_road.py" page - "$KRC_TITLE" ||
    fail "Alt and the key of B did not go back to the welcome page"
echo "Alt and the key of B: the welcome page"
xdotool key Escape
ends_with_exit_0
echo "ok: access keys under weston"
