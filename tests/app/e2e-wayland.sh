#!/usr/bin/env bash
# The real program in a Wayland session: weston or mutter runs as a window of a private Xvfb
# server and passes the X key and mouse events that xdotool sends it on to its clients as Wayland
# input.
#   e2e-wayland.sh PROGRAM OUTPUT_DIR SCENARIO [APP_ID GRAB_WINDOW | QT_PLATFORM_PLUGIN_DIR]
# Scenarios:
#   road-weston, road-mutter
#               on Qt's Wayland platform under that compositor, with the accessibility bus of a
#               screen reader. First Qt's own title bar is clicked as a user would: maximise
#               twice, a resize drag at the corner, minimise (the window brought back with the
#               compositor's window switcher, Super+Tab) and maximise again; the window keeps its
#               size in every frame it commits and its place, and the program runs on. Then one
#               rating by the keyboard alone (the list opened with Alt+Down, or with F4 where the
#               compositor holds Alt after it, which the road says; Escape and Enter on the open
#               list, the keypad's Enter), the result texts read back through AT-SPI, Escape ends it
#               with exit code 0; what a screen reader is given goes to
#               OUTPUT_DIR/wayland-road-COMPOSITOR.txt, the protocol log (WAYLAND_DEBUG) to
#               OUTPUT_DIR/wayland-road-COMPOSITOR.log, the window as it opened to
#               OUTPUT_DIR/COMPOSITOR.png. The window's app id, which the dock matches with the
#               desktop entry, is APP_ID.
#   access-keys-weston
#               on Qt's Wayland platform under weston, with ru, which has no Latin letters, as the
#               keyboard's only layout: Alt and the keys that type N and B in the US layout go to
#               the next page and back, and Escape ends it with exit code 0.
#   lost-compositor
#               weston ends under the program's shown window: one line on standard error, exit
#               code 0.
#   x11-first   with both WAYLAND_DISPLAY and DISPLAY set and no platform chosen, the program opens
#               an X11 window, centred on the screen; with QT_QPA_PLATFORM=wayland, a Wayland one.
#   no-plugin   with Qt's Wayland plugins hidden (in a mount namespace of its own): with no X
#               server, one line that says so, exit code 0, which names the missing plugin only
#               where a compositor answers; with an X server, the program runs on it and Qt's
#               message about the missing plugin is passed on in Qt's own form.
#   plugin-installed
#               with Qt's Wayland plugin in place and a compositor answering, xcb asked for
#               (QT_QPA_PLATFORM=xcb) and no X server: one line that says so, exit code 0, which
#               names neither the plugin nor its package.
set -euo pipefail
here=$(dirname "$0")
. "$here/session.sh"
in_private_dbus_session "$0" "$@"
program="$1" out_dir="$2" scenario="$3" app_id="${4:-}" plugin_dir="${4:-}" grab_window="${5:-}"
mkdir -p "$out_dir"
begin_session
start_xvfb 1024x768
show_on_failure+=("$work/program.log")

# An object's number in the protocol log (WAYLAND_DEBUG): libwayland 1.21 (Debian 12) writes
# wl_pointer@17, 1.23 (Debian 13) wl_pointer#17. A pattern for grep and sed.
num='[@#][0-9]*'
# The pointer entering the window or moving over it, in the protocol log.
pointer_event="wl_pointer$num\\.\\(enter\\|motion\\)("
# The pointer's last position in the window's surface, from the protocol log: "X Y", or nothing.
pointer_in_window() {
    grep -o "$pointer_event[^)]*)" "$work/program.log" | tail -1 |
        sed -E 's/.*, ([0-9]+)\.[0-9]+, ([0-9]+)\.[0-9]+\)$/\1 \2/'
}
pointer_is_at() { [ "$(pointer_in_window)" = "$1" ]; }
# True once the protocol log holds at least COUNT lines that match PATTERN.
logged() { [ "$(grep -c -e "$2" "$work/program.log")" -ge "$1" ]; }

# Functions of the awk programs that read the protocol log.
log_functions='
    function number(object) { sub(/.*[@#]/, "", object); return object + 0 }
    # The number of the object that the request on this line goes to.
    function target() {
        text = $0; sub(/.*-> */, "", text); sub(/\..*/, "", text)
        return number(text)
    }
    # The arguments of the request on this line, split at ", " into args.
    function arguments() {
        text = $0; sub(/^[^(]*\(/, "", text); sub(/\)[^)]*$/, "", text)
        sub(/^new id /, "", text)
        return split(text, args, /, (new id )?/)
    }'

# The frames the window's toplevel surfaces showed, from the protocol log: for each commit that
# leaves a buffer on such a surface, one line "GEOMETRY in BUFFER": the window geometry in force
# (xdg_surface.set_window_geometry, applied with the commit) and the attached buffer, each W x H.
frames_shown() {
    awk "$log_functions"'
        !/ -> / { next }
        /\.get_xdg_surface\(/ { arguments(); surface_of[number(args[1])] = number(args[2]) }
        /xdg_surface[@#][0-9]+\.get_toplevel\(/ { toplevel[surface_of[target()]] = 1 }
        /xdg_surface[@#][0-9]+\.set_window_geometry\(/ {
            arguments(); geometry[surface_of[target()]] = args[3] " x " args[4]
        }
        /\.create_buffer\(/ { arguments(); buffer_size[number(args[1])] = args[3] " x " args[4] }
        /wl_surface[@#][0-9]+\.attach\(/ {
            arguments(); buffer[target()] = args[1] == "nil" ? "" : buffer_size[number(args[1])]
        }
        /wl_surface[@#][0-9]+\.commit\(/ {
            surface = target()
            if (toplevel[surface] && buffer[surface] != "")
                print (surface in geometry ? geometry[surface] : "no geometry") " in " \
                    buffer[surface]
        }
        # A number is given again once its object is gone.
        /wl_surface[@#][0-9]+\.destroy\(/ {
            surface = target()
            delete toplevel[surface]; delete geometry[surface]; delete buffer[surface]
        }' "$work/program.log"
}

# Whether the window's toplevel surface still waited for the answer to a frame when the window
# was destroyed, from the protocol log: "in flight", or "answered". Qt's Wayland client below 6.5
# crashes when that answer arrives while the window is destroyed, so the window waits for it.
frame_at_close() {
    awk "$log_functions"'
        BEGIN { in_flight = -1 }
        !/ -> / && /wl_callback[@#][0-9]+\.done\(/ {
            text = $0; sub(/\.done\(.*/, "", text)
            if (number(text) == in_flight) in_flight = -1
        }
        !/ -> / { next }
        /\.get_xdg_surface\(/ { arguments(); surface_of[number(args[1])] = number(args[2]) }
        /xdg_surface[@#][0-9]+\.get_toplevel\(/ { toplevel = surface_of[target()] }
        /wl_surface[@#][0-9]+\.frame\(/ && target() == toplevel {
            text = $0; sub(/.*new id /, "", text); in_flight = number(text)
        }
        /xdg_toplevel[@#][0-9]+\.destroy\(/ {
            print (in_flight >= 0 ? "in flight" : "answered"); exit
        }' "$work/program.log"
}

# A compositor places a window where it likes: the pointer goes over a grid of points until one
# is in the window, whose surface-local position then gives the offset (surface_x, surface_y) of
# its surface in the compositor's window. That fills the X screen: screen and compositor share
# their coordinates.
find_surface() {
    local x y before
    for y in 384 184 584; do
        for x in 512 312 712 112 912; do
            before=$(grep -c -e "$pointer_event" "$work/program.log" || true)
            xdotool mousemove "$x" "$y"
            if wait_until 1 logged $((before + 1)) "$pointer_event"; then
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

# True once the window has acknowledged a configure of another size than its own (a maximise)
# before the compositor's next configure: Qt acknowledges each configure it has read, and mutter 43
# may send the maximise a few milliseconds before the take-back that the window sent with the
# request.
maximise_acknowledged() {
    awk '/xdg_toplevel[@#][0-9]+\.configure\(/ {
            size = $0; sub(/.*configure\(/, "", size); sub(/, array.*/, "", size)
        }
        /xdg_surface[@#][0-9]+\.ack_configure\(/ && size != "0, 0" && size != "465, 390" { found = 1 }
        END { exit !found }' "$work/program.log"
}

# Fails, naming WHEN, unless every frame the window has committed so far is 471 x 423 (the
# window geometry and the buffer): not only the last, as the compositor shows each. Sets
# frame_count.
frames_kept_size() {
    local frames sizes
    frames=$(frames_shown)
    [ -n "$frames" ] || fail "no frame of the window in the protocol log"
    sizes=$(sort <<<"$frames" | uniq -c)
    [ -z "$(grep -v -x -F '471 x 423 in 471 x 423' <<<"$frames")" ] ||
        fail "the window changed its size $1; frames committed" \
            "(window geometry in buffer):"$'\n'"$sizes"
    frame_count=$(wc -l <<<"$frames")
}

# Qt's title bar on a window of 465 x 390: the frame is 471 x 423, the buttons are centred 16 px
# below its top, at 408 (minimise), 431 (maximise) and 454 (close).
title_bar_clicks() {
    find_surface
    for click in 1 2; do
        if ! point_at 431 16 && maximise_acknowledged; then
            # The compositor's placement, not the window's: a window that acknowledged a
            # maximise is where the compositor put it maximised, and stays there once taken back.
            echo "NOTE: $compositor configured maximise click $((click - 1)) before its take-back," \
                "the window acknowledged it, and $compositor left the window where it had put it" \
                "maximised (the pointer is at $(pointer_in_window) of it); found again"
            find_surface
        fi
        pointer_to 431 16 "the window is no longer where it was before maximise click $click"
        xdotool click 1
        wait_until 5 logged "$click" '\.set_maximized()' ||
            fail "maximise click $click did not ask for maximise: the window took the state"
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended after maximise click $click"
    done
    # The window keeps its size as the compositor resizes it by the corner: weston configures the
    # size the drag asks for, whatever the window's limits; mutter keeps to them.
    pointer_to 470 422
    xdotool mousedown 1
    xdotool mousemove_relative 80 60
    xdotool mouseup 1
    wait_until 5 logged 1 "xdg_toplevel$num\\.resize(" ||
        fail "the drag at the corner asked for no resize"
    pointer_to 408 16
    # Before the click: a window grown to the right has moved its buttons away.
    frames_kept_size "in the drag at the corner"
    xdotool click 1
    wait_until 5 grep -q "wl_keyboard$num\\.leave(" "$work/program.log" ||
        fail "minimised, the window kept the keyboard"
    xdotool key super+Tab
    wait_until 5 logged 2 "wl_keyboard$num\\.enter(" ||
        fail "the window switcher did not bring the minimised window back"
    # Back from minimised, maximise is still refused.
    pointer_to 431 16 "the window is no longer where it was before it was minimised"
    xdotool click 1
    wait_until 5 logged 3 '\.set_maximized()' ||
        fail "maximise after minimise and back did not ask for maximise: the window took the state"
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended after the title bar's clicks"
    pointer_to 200 200 "the window moved"
    frames_kept_size "after the title bar's clicks"
    echo "ok: maximise twice, a resize drag, minimise and back, maximise: the window stayed at" \
        "$surface_x,$surface_y; $frame_count frames committed, all 471 x 423"
}

case "$scenario" in
road-weston | road-mutter)
    compositor=${scenario#road-}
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
    grep -q "xdg_toplevel$num\\.set_app_id(\"$app_id\")" "$work/program.log" ||
        fail "the window's app id is not $app_id: $(grep -o 'set_app_id([^)]*)' "$work/program.log")"
    if [ -n "${KRC_QT_BELOW_6_5:-}" ]; then
        at_close=$(frame_at_close)
        [ "$at_close" = answered ] ||
            fail "the window was destroyed with its last frame ${at_close:-never seen}"
        echo "ok: the window's last frame was answered before it was destroyed"
    fi
    ;;
access-keys-weston)
    only_layout ru
    start_accessibility_bus
    start_weston
    env -u DISPLAY "$program" >"$work/program.log" 2>&1 &
    app_pid=$!
    kill_at_exit "$app_pid"
    "$here/screen_reader_road.py" ready - || fail "the window never became ready for keys"
    alt_and_key AB06
    "$here/screen_reader_road.py" page - "Quality Value" ||
        fail "Alt and the key of N did not go to the Quality page"
    echo "Alt and the key of N: the Quality page"
    alt_and_key AB05
    "$here/screen_reader_road.py" page - "$KRC_TITLE" ||
        fail "Alt and the key of B did not go back to the welcome page"
    echo "Alt and the key of B: the welcome page"
    xdotool key Escape
    wait_for_exit "$app_pid" 10 "the program"
    [ "$exit_status" -eq 0 ] || fail "exit code $exit_status"
    echo "ok: $scenario"
    exit 0
    ;;
lost-compositor)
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
    echo "ok: $scenario"
    exit 0
    ;;
x11-first)
    start_weston
    # The platform the user chose holds: the window goes to weston, none to the X server.
    WAYLAND_DEBUG=client "$program" >"$work/program.log" 2>&1 &
    app_pid=$!
    kill_at_exit "$app_pid"
    wait_until 20 grep -q "xdg_toplevel$num\\.set_title" "$work/program.log" ||
        fail "no Wayland window with QT_QPA_PLATFORM=wayland"
    [ -z "$(xdotool search --name "^$KRC_TITLE\$")" ] || fail "an X11 window with QT_QPA_PLATFORM=wayland"
    # Keys count once weston has given the window the keyboard.
    wait_until 20 grep -q "wl_keyboard$num\\.enter(" "$work/program.log" ||
        fail "weston never gave the window the keyboard"
    xdotool key Escape
    wait_for_exit "$app_pid" 10 "the program on Wayland"
    [ "$exit_status" -eq 0 ] || fail "exit status $exit_status on Wayland"
    echo "ok: QT_QPA_PLATFORM=wayland gives a Wayland window"
    unset QT_QPA_PLATFORM
    # A Wayland window would show only inside weston's window, never as an X window of its own.
    start_program 20 "$program"
    centred() {
        read -r x y w h < <(window_geometry)
        [ "$w" -eq 465 ] && [ "$h" -eq 390 ] && [ "${x}" -ge 279 ] && [ "${x}" -le 280 ] &&
            [ "$y" -eq 189 ]
    }
    wait_until 10 centred || fail "the X11 window is at ${x:-?},${y:-?}, ${w:-?}x${h:-?}, not centred"
    echo "X11 window $window at $x,$y, ${w}x$h"
    xdotool windowfocus --sync "$window"
    xdotool key Escape
    ;;
no-plugin)
    # Root has a mount namespace of its own; anyone else maps to root in a user namespace first,
    # which a chroot (such as tools/in-debian-root.sh's) does not allow.
    namespace=(unshare -m)
    [ "$(id -u)" -eq 0 ] || namespace=(unshare -rm)
    if ! "${namespace[@]}" true 2>/dev/null; then
        echo "SKIP: no mount namespace here (${namespace[*]}) to hide the Wayland plugins in"
        exit 77
    fi
    start_weston
    mkdir "$work/platforms"
    cp -L "$plugin_dir"/platforms/libqxcb.so "$work/platforms/"
    # Runs the program for up to 3 seconds with only the xcb plugin in Qt's plugin folder.
    without_wayland_plugin() {
        "${namespace[@]}" sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' sh \
            "$work/platforms" "$plugin_dir/platforms" timeout 3 "$@" >"$work/out" 2>"$work/err"
    }
    status=0
    without_wayland_plugin env DISPLAY= QT_QPA_PLATFORM= "$program" || status=$?
    [ "$status" -eq 0 ] || fail "no X server: exit code $status: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "no X server: wrote to standard output: $(cat "$work/out")"
    [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q 'no Wayland plugin.*qt6-wayland\.$' "$work/err" ||
        fail "no X server: expected one line about the missing plugin, got: $(cat "$work/err")"
    echo "ok (no X server): $(cat "$work/err")"
    # A Wayland session whose compositor has gone, or never started: Qt tries its Wayland
    # platform first all the same, and the line must not claim a compositor.
    for session in WAYLAND_DISPLAY=wayland-gone XDG_SESSION_TYPE=wayland; do
        status=0
        without_wayland_plugin env -u WAYLAND_DISPLAY DISPLAY= QT_QPA_PLATFORM= "$session" \
            "$program" || status=$?
        [ "$status" -eq 0 ] || fail "no compositor ($session): exit code $status: $(cat "$work/err")"
        if [ "$(wc -l <"$work/err")" -ne 1 ] || ! grep -q 'graphical display' "$work/err" ||
            grep -q -i 'compositor' "$work/err"; then
            fail "no compositor ($session): expected one line about the display and none about a" \
                "compositor, got: $(cat "$work/err")"
        fi
        echo "ok (no compositor, $session): $(cat "$work/err")"
    done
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
plugin-installed)
    compgen -G "$plugin_dir/platforms/*wayland*" >/dev/null ||
        fail "no Wayland plugin in $plugin_dir/platforms"
    start_weston
    status=0
    env DISPLAY= QT_QPA_PLATFORM=xcb timeout 20 "$program" >"$work/out" 2>"$work/err" ||
        status=$?
    expect_one_line "xcb asked for, no X server" "$status" 'graphical display'
    ! grep -q -i -e 'plugin' -e 'qt6-wayland' "$work/err" ||
        fail "the line names the Wayland plugin, which is installed: $(cat "$work/err")"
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
