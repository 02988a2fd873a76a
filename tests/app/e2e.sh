#!/usr/bin/env bash
# Runs the real program on a private Xvfb server, with the accessibility bus of a screen reader,
# and drives it with real X key and mouse events.
#   e2e.sh PROGRAM X_CLOSE GRAB_WINDOW OUTPUT_DIR SCENARIO
# Scenarios: road (one rating by keys, with a click to open the quality list, ending in
# "Finished"; what a screen reader is given at each step goes to OUTPUT_DIR/screen-reader-road.txt),
# escape, cancel (a click), close-box (the message a window manager sends), access-keys-LAYOUT
# (with LAYOUT, one without Latin letters such as ru or gr, as the keyboard's only layout, Alt
# and the keys that type N and B in the US layout go to the next page and back).
set -euo pipefail
here=$(dirname "$0")
. "$here/session.sh"
in_private_dbus_session "$0" "$@"
program="$1" x_close="$2" grab_window="$3" out_dir="$4" scenario="$5"
mkdir -p "$out_dir"
begin_session
start_xvfb
start_accessibility_bus

page_on_show() {
    "$here/screen_reader_road.py" page "$window" "$1" || fail "$2"
}

case "$scenario" in
access-keys-*) only_layout "${scenario#access-keys-}" ;;
esac

# Arguments change nothing; one scenario passes some to show it.
arguments=()
[ "$scenario" = escape ] && arguments=(--unknown-option extra 42)
show_on_failure+=("$work/program.log")
start_program 20 "$program" "${arguments[@]}"
# No window manager gives it the focus.
xdotool windowfocus --sync "$window"
# Keys count once the window has given the focus to Next.
"$here/screen_reader_road.py" ready "$window" || fail "the window never became ready for keys"
geometry=$(xdotool getwindowgeometry "$window" | tr '\n' ' ')
echo "window $window: $geometry"

case "$scenario" in
road)
    "$here/screen_reader_road.py" road "$window" "$out_dir/screen-reader-road.txt" \
        "$grab_window" "$out_dir/result-page.png" || fail "the road"
    ;;
escape)
    xdotool key Escape
    ;;
cancel)
    "$here/screen_reader_road.py" click "$window" Cancel || fail "no Cancel to click"
    ;;
close-box)
    "$x_close" "$window"
    ;;
access-keys-*)
    alt_and_key AB06
    page_on_show "$("$here/shared_facts.py" heading 1)" "Alt and the key of N did not go to the Quality page"
    echo "Alt and the key of N: the Quality page"
    alt_and_key AB05
    page_on_show "$KRC_TITLE" "Alt and the key of B did not go back to the welcome page"
    echo "Alt and the key of B: the welcome page"
    xdotool key Escape
    ;;
*)
    echo "unknown scenario $scenario"; exit 2 ;;
esac

wait_for_exit "$app_pid" 10 "the program"
echo "exit status: $exit_status"
[ "$exit_status" -eq 0 ] || fail "expected exit status 0"
echo "ok: $scenario"
