#!/usr/bin/env bash
# The real program on Qt's Wayland platform under weston or mutter, with the accessibility bus of
# a screen reader.
#   e2e-wayland-road.sh PROGRAM OUTPUT_DIR COMPOSITOR APP_ID GRAB_WINDOW
# First Qt's own title bar is clicked as a user would: maximise twice, a resize drag at the corner,
# minimise (the window brought back with the compositor's window switcher, Super+Tab) and
# maximise again; the window keeps its size in every frame it commits and its place, and the
# program runs on. Then one rating by the keyboard alone (the list opened with Alt+Down, or with
# F4 where the compositor holds Alt after it, which the road says; Escape and Enter on the open
# list, the keypad's Enter), the result texts read back through AT-SPI, Escape ends it with exit
# code 0. What a screen reader is given goes to OUTPUT_DIR/wayland-road-COMPOSITOR.txt, the
# protocol log to OUTPUT_DIR/wayland-road-COMPOSITOR.log, the window as it opened to
# OUTPUT_DIR/COMPOSITOR.png. The window's app id, which the dock matches with the desktop entry,
# is APP_ID.
set -euo pipefail
here=$(dirname "$0")
. "$here/wayland-session.sh"
compositor="$1" app_id="$2" grab_window="$3"

pointer_in_window() { protocol_log pointer || true; }
pointer_is_at() { [ "$(pointer_in_window)" = "$1" ]; }

# A compositor places a window where it likes: the pointer goes over a grid of points until one
# is in the window, whose surface-local position then gives the offset (surface_x, surface_y) of
# its surface in the compositor's window. That fills the X screen: screen and compositor share
# their coordinates.
find_surface() {
    local x y before
    for y in 384 184 584; do
        for x in 512 312 712 112 912; do
            before=$(protocol_log count wl_pointer.enter wl_pointer.motion)
            xdotool mousemove "$x" "$y"
            if wait_until 1 logged $((before + 1)) wl_pointer.enter wl_pointer.motion; then
                read -r local_x local_y < <(pointer_in_window)
                surface_x=$((x - local_x)) surface_y=$((y - local_y))
                return 0
            fi
        done
    done
    fail "the pointer found no part of the window"
}

# Moves the pointer to a point of the window's surface; true once the window has seen it there.
point_at() {
    # Nested mutter passes on no jump of the pointer, only a move; the last step is one.
    xdotool mousemove $((surface_x + $1 - 1)) $((surface_y + $2 - 1))
    xdotool mousemove_relative 1 1
    wait_until 5 pointer_is_at "$1 $2"
}

# point_at, or fail, naming what went wrong (WHAT).
pointer_to() {
    point_at "$1" "$2" || fail "${3:-the pointer did not reach $1,$2 of the window}" \
        "(the pointer is at $(pointer_in_window) of it)"
}

# Qt's title bar, from the first frame the window showed (frame_width x frame_height, its window
# geometry, which takes in the decoration): 3 px borders, a title bar 30 px high, buttons 18 px
# wide and 5 px apart from the right border in, close, maximise, minimise. Sets the centres
# title_y, close_x, maximise_x, minimise_x, and corner_x, corner_y, the frame's last pixel.
read_title_bar() {
    local frame
    frame=$(protocol_log frames | head -n 1)
    [[ "$frame" =~ ^([0-9]+)\ x\ ([0-9]+)\ in ]] ||
        fail "the window showed no frame with a window geometry: ${frame:-none}"
    frame_width=${BASH_REMATCH[1]} frame_height=${BASH_REMATCH[2]}
    local border=3 title_height=30 button=18 spacing=5
    title_y=$((title_height / 2 + 1))
    close_x=$((frame_width - border - spacing - button / 2))
    maximise_x=$((close_x - button - spacing))
    minimise_x=$((maximise_x - button - spacing))
    corner_x=$((frame_width - 1)) corner_y=$((frame_height - 1))
}

# Fails, naming WHEN, unless every frame the window has committed so far is the size of the first
# (the window geometry and the buffer): not only the last, as the compositor shows each. Sets
# frame_count.
frames_kept_size() {
    local frames sizes size="$frame_width x $frame_height"
    frames=$(protocol_log frames)
    [ -n "$frames" ] || fail "no frame of the window in the protocol log"
    sizes=$(sort <<<"$frames" | uniq -c)
    [ -z "$(grep -v -x -F "$size in $size" <<<"$frames")" ] ||
        fail "the window changed its size $1; frames committed" \
            "(window geometry in buffer):"$'\n'"$sizes"
    frame_count=$(wc -l <<<"$frames")
}

title_bar_clicks() {
    find_surface
    read_title_bar
    for click in 1 2; do
        # mutter 43 may send the maximise a few milliseconds before the take-back that the
        # window sent with the request, and Qt acknowledges each configure it has read.
        if ! point_at "$maximise_x" "$title_y" && protocol_log acked-other-size; then
            # The compositor's placement, not the window's: a window that acknowledged a
            # maximise is where the compositor put it maximised, and stays there once taken back.
            echo "NOTE: $compositor configured maximise click $((click - 1)) before its take-back," \
                "the window acknowledged it, and $compositor left the window where it had put it" \
                "maximised (the pointer is at $(pointer_in_window) of it); found again"
            find_surface
        fi
        pointer_to "$maximise_x" "$title_y" \
            "the window is no longer where it was before maximise click $click"
        xdotool click 1
        wait_until 5 logged "$click" xdg_toplevel.set_maximized ||
            fail "maximise click $click did not ask for maximise: the window took the state"
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended after maximise click $click"
    done
    # The window keeps its size as the compositor resizes it by the corner: weston configures the
    # size the drag asks for, whatever the window's limits; mutter keeps to them.
    pointer_to "$corner_x" "$corner_y"
    xdotool mousedown 1
    xdotool mousemove_relative 80 60
    xdotool mouseup 1
    wait_until 5 logged 1 xdg_toplevel.resize || fail "the drag at the corner asked for no resize"
    pointer_to "$minimise_x" "$title_y"
    # Before the click: a window grown to the right has moved its buttons away.
    frames_kept_size "in the drag at the corner"
    xdotool click 1
    wait_until 5 logged 1 wl_keyboard.leave || fail "minimised, the window kept the keyboard"
    xdotool key super+Tab
    wait_until 5 logged 2 wl_keyboard.enter ||
        fail "the window switcher did not bring the minimised window back"
    # Back from minimised, maximise is still refused.
    pointer_to "$maximise_x" "$title_y" "the window is no longer where it was before it was minimised"
    xdotool click 1
    wait_until 5 logged 3 xdg_toplevel.set_maximized ||
        fail "maximise after minimise and back did not ask for maximise: the window took the state"
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended after the title bar's clicks"
    pointer_to $((frame_width / 2)) $((frame_height / 2)) "the window moved"
    frames_kept_size "after the title bar's clicks"
    echo "ok: maximise twice, a resize drag, minimise and back, maximise: the window stayed at" \
        "$surface_x,$surface_y; $frame_count frames committed, all $frame_width x $frame_height"
}

start_accessibility_bus
if [ "$compositor" = weston ]; then start_weston; else start_mutter nested; fi
# Only the keys and the pointer go through the X server, to the compositor; the program sees
# Wayland alone. The protocol log shows the app id the window asks for.
env -u DISPLAY WAYLAND_DEBUG=client "$program" >"$work/program.log" 2>&1 &
app_pid=$!
kill_at_exit "$app_pid"
# The protocol log stays for a look after the run, passed or failed.
at_exit "cp '$work/program.log' '$out_dir/wayland-road-$compositor.log'"
"$here/screen_reader_road.py" ready - || fail "the window never became ready for keys"
"$grab_window" "$compositor_window" "$out_dir/$compositor.png" >/dev/null
title_bar_clicks
# The road reads in the protocol log what the compositor told the program about the keyboard.
KRC_PROTOCOL_LOG="$work/program.log" "$here/screen_reader_road.py" road - \
    "$out_dir/wayland-road-$compositor.txt" || fail "the road"
protocol_log args xdg_toplevel.set_app_id | grep -q -x -F "$app_id" ||
    fail "the window's app id is not $app_id: $(protocol_log args xdg_toplevel.set_app_id)"
if [ -n "${KRC_QT_BELOW_6_5:-}" ]; then
    # Qt's Wayland client below 6.5 crashes when the answer to a frame arrives while the window
    # is destroyed, so the window waits for it.
    at_close=$(protocol_log frame-at-close)
    [ "$at_close" = answered ] ||
        fail "the window was destroyed with its last frame ${at_close:-never seen}"
    echo "ok: the window's last frame was answered before it was destroyed"
fi
ends_with_exit_0
echo "ok: road under $compositor"
