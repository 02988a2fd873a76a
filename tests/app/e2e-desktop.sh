#!/usr/bin/env bash
# The real program against what a desktop and Qt's command line can do to it, on a private Xvfb
# server.
#   e2e-desktop.sh PROGRAM GRAB_WINDOW OUTPUT_DIR SCENARIO [SCALE [SCREEN] | DEPTH | FONTS PROBE]
# Scenarios:
#   options     Qt's own command-line options leave the window pixel for pixel as a plain start
#               does, and every run ends with exit code 0.
#   no-display  without a display that can be opened: one line on standard error, exit code 0.
#   lost-display
#               the X server ends under the shown window: one line on standard error, exit code 0.
#   colour-depth
#               on a screen of DEPTH bits: at 8 (PseudoColor) one line on standard error and exit
#               code 0; at 15 and 16 the window shows and paints, and Escape ends it.
#   centre      the window is centred without a window manager, at SCALE (1, 2 or 3).
#   centre-wm   the frame is centred under openbox at SCALE, and a window the user moved stays
#               there through minimise and restore; at scale 1 the open quality list is saved as
#               OUTPUT_DIR/quality-list-openbox.png.
#               The two run on a screen of SCREEN pixels (WIDTHxHEIGHT, 1024x768 times SCALE
#               unless told); along a side where the window is larger than the screen, it starts
#               at the screen's edge instead, so that its title bar stays on the screen.
#   fonts       on a system without the window's face: FONTS "no-liberation", the system's own
#               fontconfig set-up without Liberation Sans, Arial and MS Sans Serif, or "none", no
#               fonts at all (fontconfig/FONTS.conf beside this script). Through the probe plugin
#               PROBE (the build's krcprobe.so), the window's font must be Liberation Sans, and
#               every label's and button's text must have its glyphs and fit on every page;
#               without fonts the run saves OUTPUT_DIR/no-fonts.png. With the system's set-up, the
#               window must look pixel for pixel as with the system's own face.
set -euo pipefail
program="$1" grab_window="$2" out_dir="$3" scenario="$4"
if [ "$scenario" = fonts ]; then
    fonts="$5" probe=$(realpath "$6")
else
    scale="${5:-1}" depth="${5:-24}"
    screen="${6:-$((1024 * scale))x$((768 * scale))}"
fi
. "$(dirname "$0")/session.sh"
mkdir -p "$out_dir"
begin_session
show_on_failure+=("$work/program.log")

# Waits up to 10 seconds for the program to end on its own and checks that its exit code is 0.
expect_exit_0() {
    wait_for_exit "$app_pid" 10 "the program ($1)"
    [ "$exit_status" -eq 0 ] || fail "exit code $exit_status ($1)"
}

# Waits up to SECONDS until the X property is set on the window (xprop's -root or -id ID): the X
# server tells xprop of each change, so a busy machine is not kept busier by polling.
wait_for_x_property() {
    local seconds="$1" property="$2" line spy
    shift 2
    exec 5< <(exec timeout "$seconds" xprop "$@" -spy "$property" 2>/dev/null)
    spy=$!
    while IFS= read -r -u 5 line; do
        case $line in
        *"not found"* | "") ;;
        *)
            kill "$spy" 2>/dev/null
            exec 5<&-
            return 0
            ;;
        esac
    done
    exec 5<&-
    return 1
}

grab() { "$grab_window" "$window" "$1" >/dev/null; }

# The window's frame in root coordinates: x y width height.
frame_geometry() {
    local x y w h left right top bottom
    read -r x y w h < <(window_geometry)
    read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS |
        sed -n 's/.*= *//p' | tr -d ',')
    echo $((x - ${left:-0})) $((y - ${top:-0})) $((w + ${left:-0} + ${right:-0})) \
        $((h + ${top:-0} + ${bottom:-0}))
}

# True when the window lies along one side of the screen as it should: larger than the screen, it
# starts at the screen's edge; else its centre lies within one of Qt's pixels (SCALE screen pixels)
# of the screen's centre: Qt places windows in its own pixels, and frame edges of an odd number of
# screen pixels cannot be halved in them.
#   placed_along START SIZE SCREEN_SIZE
placed_along() {
    local start="$1" size="$2" screen_size="$3"
    if [ "$size" -gt "$screen_size" ]; then
        [ "$start" -eq 0 ]
    else
        local d=$((2 * start + size - screen_size))
        [ "${d#-}" -le $((2 * scale)) ]
    fi
}
placed_on_screen() { placed_along "$1" "$3" "$screen_w" && placed_along "$2" "$4" "$screen_h"; }

case "$scenario" in
options)
    start_xvfb 1024x768
    printf '* { background: red; color: yellow; }\n' >"$work/restyle.qss"
    # The reference: a plain start, grabbed until two grabs in a row agree.
    start_program 20 "$program"
    xdotool windowfocus --sync "$window"
    stable_reference() {
        grab "$work/previous.png"
        grab "$out_dir/plain-start.png"
        cmp -s "$work/previous.png" "$out_dir/plain-start.png"
    }
    wait_until 10 stable_reference || fail "the window never stopped changing"
    xdotool key Escape
    expect_exit_0 "plain start"

    while IFS= read -r options; do
        # shellcheck disable=SC2086 # the options are split into words on purpose
        start_program 20 "$program" $options
        xdotool windowfocus --sync "$window"
        same_as_plain() {
            grab "$work/with-options.png"
            cmp -s "$work/with-options.png" "$out_dir/plain-start.png"
        }
        if ! wait_until 5 same_as_plain; then
            cp "$work/with-options.png" "$out_dir/differs.png"
            fail "the window differs from a plain start with: $options (see differs.png)"
        fi
        xdotool key Escape
        expect_exit_0 "$options"
        echo "ok: $options"
    done <<EOF_OPTIONS
-reverse
-style windows
-style=fusion -reverse
-stylesheet $work/restyle.qss
-platform offscreen
-display :77
-qwindowgeometry 200x100+0+0
-qwindowtitle Other -qwindowicon $work/restyle.qss
-session x -name other -widgetcount -nograb
--help
--version
EOF_OPTIONS
    ;;
no-display)
    check() {
        local what="$1" status=0
        shift
        env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" timeout 20 "$program" \
            >"$work/out" 2>"$work/err" || status=$?
        expect_one_line "$what" "$status" 'graphical display'
    }
    check "no DISPLAY" -u DISPLAY
    check "empty DISPLAY" DISPLAY=
    # A display number with no server behind it.
    unused=473
    while [ -e "/tmp/.X11-unix/X$unused" ] || [ -e "/tmp/.X$unused-lock" ]; do
        unused=$((unused + 1))
    done
    check "unreachable DISPLAY" DISPLAY=":$unused"
    ;;
lost-display)
    start_xvfb 1024x768
    start_program_apart 20 "$program"
    # As when the X server is shut down with the session.
    kill -TERM "$xvfb_pid"
    wait_for_exit "$xvfb_pid" 10 "Xvfb"
    wait_for_exit "$app_pid" 10 "the program, its X server gone"
    expect_one_line "X server gone" "$exit_status" '^The graphical display was lost\.$'
    ;;
colour-depth)
    start_xvfb 1024x768 "$depth"
    if [ "$depth" -lt 15 ]; then
        status=0
        timeout 20 "$program" >"$work/out" 2>"$work/err" || status=$?
        expect_one_line "depth $depth" "$status" \
            "^The graphical display cannot be drawn on: it has $depth-bit PseudoColor, and"
    else
        start_program 20 "$program"
        xdotool windowfocus --sync "$window"
        painted() {
            grab "$work/previous.png"
            grab "$work/now.png"
            cmp -s "$work/previous.png" "$work/now.png"
        }
        wait_until 10 painted || fail "the window never stopped changing at depth $depth"
        xdotool key Escape
        expect_exit_0 "Escape at depth $depth"
        # Where Qt cannot paint, every widget's paint says so.
        ! grep -q 'QPainter\|paintEngine' "$work/program.log" ||
            fail "Qt could not paint at depth $depth"
        echo "ok: the window showed and painted at depth $depth"
    fi
    ;;
centre | centre-wm)
    screen_w=${screen%x*} screen_h=${screen#*x}
    start_xvfb "$screen"
    export QT_SCALE_FACTOR="$scale"
    if [ "$scenario" = centre-wm ]; then
        # Openbox runs its start-up command once it manages the screen; a loaded machine has been
        # seen to take more than 15 s to get there.
        mkfifo "$work/openbox-ready"
        exec 6<>"$work/openbox-ready"
        openbox --sm-disable --startup "sh -c 'echo >$work/openbox-ready'" >"$work/openbox.log" 2>&1 &
        kill_at_exit $!
        show_on_failure+=("$work/openbox.log")
        read -r -t 60 -u 6 _ || fail "openbox did not start within 60 s"
        # What is centred: the frame under a window manager, the client area without one.
        placement() { frame_geometry; }
    else
        placement() { window_geometry; }
    fi
    start_program 20 "$program"
    if [ "$scenario" = centre-wm ]; then
        wait_for_x_property 30 _NET_FRAME_EXTENTS -id "$window" || fail "openbox did not frame the window"
    fi
    centred() { placed_on_screen $(placement); }
    wait_until 10 centred ||
        fail "window at $(placement) is neither centred on $screen nor at an edge it overhangs"
    echo "ok: $(placement) placed on $screen at scale $scale"
    xdotool windowfocus --sync "$window"

    # A window the user moved stays there through the repaint of a page change (tst_mainform
    # covers a new activation, which shows nothing here to wait for). Without the timeout,
    # xdotool would wait for ever for a move that is undone.
    timeout 10 xdotool windowmove --sync "$window" $((40 * scale)) $((30 * scale)) &&
        wait_until 10 eval '! centred' || fail "the window did not stay where it was moved: $(placement)"
    moved_to=$(placement)
    looks() { grab "$work/now.png" && cmp -s "$work/now.png" "$1"; }
    grab "$work/welcome.png"
    xdotool key Return
    wait_until 10 eval '! looks "$work/welcome.png"' || fail "Next did not show the Quality page"
    # A jump back from a window manager comes some time after the program asked for it.
    moved_back() { [ "$(placement)" != "$moved_to" ]; }
    if wait_until 1 moved_back; then
        fail "the window moved from $moved_to to $(placement) after a repaint"
    fi
    echo "ok: moved to $moved_to, it stays there"

    if [ "$scenario" = centre-wm ]; then
        # Minimised and brought back as a task bar does it, the window shows again where the
        # user put it.
        timeout 10 xdotool windowminimize --sync "$window" || fail "openbox did not minimise the window"
        timeout 10 xdotool windowactivate --sync "$window" ||
            fail "openbox did not bring the minimised window back"
        # windowactivate can return before openbox has mapped the window again, whose place
        # then still reads as before; openbox shows it growing back into its place first.
        shown_again() {
            [[ $(xprop -id "$window" _NET_WM_STATE) != *_NET_WM_STATE_HIDDEN* ]] &&
                [[ $(xwininfo -id "$window") == *IsViewable* ]]
        }
        wait_until 5 shown_again || fail "openbox did not show the minimised window again"
        wait_until 5 eval '! moved_back' ||
            fail "the window came back from minimised at $(placement), not at $moved_to"
        if wait_until 1 moved_back; then
            fail "the window moved from $moved_to to $(placement) when it came back from minimised"
        fi
        echo "ok: minimised and back, it is still at $moved_to"
    fi

    if [ "$scenario" = centre-wm ] && [ "$scale" -eq 1 ]; then
        read -r box_x box_y box_width box_height < <("$(dirname "$0")/shared_facts.py" place QualityCombo)
        xdotool mousemove --window "$window" $((box_x + box_width / 2)) $((box_y + box_height / 2)) \
            click 1
        list_open() { [ "$(xdotool search --onlyvisible --pid "$app_pid" | wc -l)" -ge 2 ]; }
        wait_until 10 list_open || fail "the quality list did not open"
        list=$(xdotool search --onlyvisible --pid "$app_pid" | grep -vx "$window" | head -n 1)
        read -r _ client_y _ _ < <(window_geometry)
        read -r _ list_y _ _ < <(window_geometry "$list")
        [ "$list_y" -ge $((client_y + box_y + box_height - 1)) ] ||
            fail "the list opens at y $list_y, over its box ($((client_y + box_y)) to" \
                "$((client_y + box_y + box_height - 1)))"
        root=$(xwininfo -root | awk '/Window id/ {print $4}')
        "$grab_window" "$root" "$out_dir/quality-list-openbox.png"
        echo "saved $out_dir/quality-list-openbox.png"
        xdotool key Escape
        wait_until 10 eval '! list_open' || fail "Escape did not close the list"
    fi
    xdotool key Escape
    expect_exit_0 "Escape"
    ;;
fonts)
    start_xvfb 1024x768
    conf=$(realpath "$(dirname "$0")/fontconfig/$fonts.conf")
    case "$fonts" in
    no-liberation)
        [ -n "$(FONTCONFIG_FILE=$conf fc-list)" ] || fail "fontconfig's own set-up lists no fonts"
        ;;
    none)
        [ -z "$(FONTCONFIG_FILE=$conf fc-list)" ] || fail "the empty fontconfig set-up lists fonts"
        ;;
    *)
        echo "unknown font set-up $fonts"
        exit 2
        ;;
    esac
    [ -z "$(FONTCONFIG_FILE=$conf fc-list 'Liberation Sans')" ] || fail "fontconfig still lists Liberation Sans"

    mkdir -p "$work/probe/generic"
    cp "$probe" "$work/probe/generic/"
    layout=$work/layout.txt
    show_on_failure+=("$layout")
    FONTCONFIG_FILE=$conf QT_PLUGIN_PATH="$work/probe" QT_QPA_GENERIC_PLUGINS=krcprobe \
        KRC_PROBE_OUTPUT="$work/probe.txt" KRC_PROBE_LAYOUT="$layout" start_program 20 "$program"
    wait_until 10 grep -q '^labels ' "$layout" 2>/dev/null || fail "the probe measured no labels"
    if grep -qE '^(clipped|covered|unshown) ' "$layout"; then
        fail "texts not whole without the system's face ($fonts): $(grep -E '^(clipped|covered|unshown) ' "$layout" |
            cut -d: -f1 | tr '\n' ' ')"
    fi
    font=$(sed -n 's/^font //p' "$layout")
    [ "$font" = "Liberation Sans" ] || fail "the window's font is \"$font\", not Liberation Sans"
    echo "ok: $(sed -n 's/^labels //p' "$layout") labels fit, every text has its glyphs, in $font"
    xdotool windowfocus --sync "$window"
    # Grabbed until two grabs in a row agree: the window has painted.
    stable_grab() {
        grab "$work/previous.png"
        grab "$1"
        cmp -s "$work/previous.png" "$1"
    }
    wait_until 10 stable_grab "$work/without.png" || fail "the window never stopped changing"
    xdotool key Escape
    expect_exit_0 "Escape, fonts $fonts"

    if [ "$fonts" = none ]; then
        cp "$work/without.png" "$out_dir/no-fonts.png"
    else
        # The same window with the system's own set-up and face.
        start_program 20 "$program"
        xdotool windowfocus --sync "$window"
        same_look() {
            grab "$work/with.png"
            cmp -s "$work/with.png" "$work/without.png"
        }
        if ! wait_until 5 same_look; then
            cp "$work/without.png" "$out_dir/without-liberation.png"
            cp "$work/with.png" "$out_dir/with-liberation.png"
            fail "the window differs from the one in the system's face (see $out_dir/without-liberation.png)"
        fi
        echo "ok: pixel for pixel as with the system's face"
        xdotool key Escape
        expect_exit_0 "Escape, the system's fonts"
    fi
    ;;
*)
    echo "unknown scenario $scenario"
    exit 2
    ;;
esac
echo "ok: $scenario"
