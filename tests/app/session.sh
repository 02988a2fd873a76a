# Sourced by the scripts that run the program or a test on a desktop of their own:
#   . tests/app/session.sh
#   $KRC_TITLE, $KRC_VERSION   the program's title and version, from resources/app-info.env
#   begin_session              the work folder $work, and the one trap that undoes the session
#   kill_at_exit PID           ends PID at exit, unless wait_for_exit has seen it end
#   at_exit COMMAND            runs COMMAND (one string) at exit
#   start_xvfb [SIZE [DEPTH]]  a private X server; exports DISPLAY, sets $xvfb_pid
#   start_weston               a Wayland compositor in that X server; exports WAYLAND_DISPLAY,
#                              sets $weston_pid
#   start_mutter [nested]      GNOME's compositor (in a D-Bus session), headless or in that X
#                              server; the same
#   start_kwin x11|wayland     KDE Plasma's window manager on that X server, or its Wayland
#                              compositor as a window of it, in a KDE session's settings (in a
#                              D-Bus session); the same
#   kwin_script NAME TEXT      runs the JavaScript TEXT in KWin; what it prints goes to
#                              $work/kwin.log as "js: ..." lines
#   fail MESSAGE               "FAIL: MESSAGE", then the files named in $show_on_failure; exits 1
#   wait_until SECONDS COMMAND...
#   wait_for_window TITLE SECONDS [WHAT]  sets $window
#   start_program SECONDS PROGRAM [ARGUMENT...]  starts the program, output to $work/program.log,
#                              and waits for its window; sets $app_pid and $window
#   window_geometry [ID]       "x y width height" of the X window ID (else $window), in root
#                              coordinates
#   worked_example NAME        sets ${example[COLUMN]} from that row of tests/worked-examples.csv
#   wait_for_exit PID SECONDS WHAT        sets $exit_status
#   start_program_apart SECONDS PROGRAM   start_program, with standard output in $work/out and
#                              standard error in $work/err
#   expect_one_line WHAT STATUS PATTERN   fails unless STATUS is 0 and the program wrote one
#                              line, matching PATTERN, to standard error and nothing else
#   in_private_dbus_session "$0" "$@"     runs the calling script again in a D-Bus session of its own
#   start_accessibility_bus               the bus a screen reader listens on, in that session
#   only_layout LAYOUT         makes LAYOUT, one without Latin letters, the X server's only
#                              keyboard layout; its keymap goes to $work/keymap.xkb
#   alt_and_key NAME           Alt and the key that keymap names NAME (AB05: B in the US layout),
#                              by their key codes
# Actions at exit run in the reverse order of their registration, so what started last ends first.

. "$(dirname "${BASH_SOURCE[0]}")/../../resources/app-info.env"

session_exit_actions=()
# Files (such as the program's output) shown when the session fails.
show_on_failure=()

begin_session() {
    work=$(mktemp -d)
    trap end_session EXIT
    # The EXIT trap does the clean-up for a signal too.
    trap 'exit 1' HUP INT TERM
}

end_session() {
    local i
    for ((i = ${#session_exit_actions[@]} - 1; i >= 0; i--)); do
        eval "${session_exit_actions[i]}" 2>/dev/null || true
    done
    session_exit_actions=()
    rm -rf "$work"
}

at_exit() {
    session_exit_actions+=("$1")
}

kill_at_exit() {
    at_exit "kill $1"
}

# Once a process has been waited for, its number may be given to another one.
forget_pid() {
    local i
    for i in "${!session_exit_actions[@]}"; do
        [ "${session_exit_actions[i]}" = "kill $1" ] && unset 'session_exit_actions[i]'
    done
    session_exit_actions=("${session_exit_actions[@]}")
}

fail() {
    echo "FAIL: $*"
    local file
    for file in "${show_on_failure[@]}"; do
        if [ -s "$file" ]; then
            echo "--- $(basename "$file"):"
            cat "$file"
        fi
    done
    exit 1
}

# Runs COMMAND every tenth of a second until it succeeds, for up to SECONDS; false if it never did.
wait_until() {
    local tenths=$(($1 * 10))
    shift
    until "$@"; do
        tenths=$((tenths - 1))
        [ "$tenths" -gt 0 ] || return 1
        sleep 0.1
    done
}

# Waits up to SECONDS for a visible window of exactly that title and sets window to its id; WHAT,
# if given, says what was started.
wait_for_window() {
    window=$(timeout "$2" xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1) || true
    [ -n "$window" ] || fail "no window titled \"$1\" appeared within $2 s${3:+ ($3)}"
}

# Starts PROGRAM with the arguments given, its output in $work/program.log, ends it at exit and
# waits up to SECONDS for its window: sets app_pid and window.
start_program() {
    local seconds="$1" program="$2"
    shift 2
    "$program" "$@" >"$work/program.log" 2>&1 &
    app_pid=$!
    kill_at_exit "$app_pid"
    wait_for_window "$KRC_TITLE" "$seconds" "$program, arguments: ${*:-none}"
}

window_geometry() {
    xwininfo -id "${1:-$window}" | awk '/Absolute upper-left X:/ {x = $NF}
        /Absolute upper-left Y:/ {y = $NF} /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF}
        END {print x, y, w, h}'
}

worked_example() {
    local table header values i
    table="$(dirname "${BASH_SOURCE[0]}")/../worked-examples.csv"
    IFS=, read -r -a header <"$table"
    IFS=, read -r -a values < <(awk -F, -v name="$1" '$1 == name' "$table")
    [ "${#values[@]}" -eq "${#header[@]}" ] || fail "no worked example \"$1\" in $table"
    declare -gA example=()
    for i in "${!header[@]}"; do
        example[${header[i]}]=${values[i]}
    done
}

# Waits up to SECONDS for the child PID to end on its own and sets exit_status; fails, naming WHAT,
# if it is still running then.
wait_for_exit() {
    local pid="$1" seconds="$2" what="$3"
    if wait_until "$seconds" eval "! kill -0 $pid 2>/dev/null"; then
        exit_status=0
        wait "$pid" || exit_status=$?
        forget_pid "$pid"
    else
        fail "$what did not end within $seconds s"
    fi
}

# As start_program, with the program's standard output in $work/out and its standard error in
# $work/err.
start_program_apart() {
    local seconds="$1" program="$2"
    "$program" >"$work/out" 2>"$work/err" &
    app_pid=$!
    kill_at_exit "$app_pid"
    wait_for_window "$KRC_TITLE" "$seconds" "$program"
}

# Fails, naming WHAT, unless STATUS is 0, $work/out is empty and $work/err is one line that
# matches the grep pattern PATTERN; prints that line.
expect_one_line() {
    local what="$1" status="$2" pattern="$3"
    [ "$status" -eq 0 ] || fail "$what: exit code $status: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$what: wrote to standard output: $(cat "$work/out")"
    [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q -e "$pattern" "$work/err" ||
        fail "$what: expected one line that matches \"$pattern\", got: $(cat "$work/err")"
    echo "ok ($what): $(cat "$work/err")"
}

# Starts Xvfb on a free display with a screen of the given size (1024x768 unless told) and colour
# depth (24 unless told) at 96 dots per inch, exports DISPLAY and a private runtime folder, and
# ends the server at exit.
start_xvfb() {
    # The server picks a free display number and writes it to the pipe once it accepts clients.
    mkfifo "$work/displayfd"
    exec 4<>"$work/displayfd"
    # No reset when the last client leaves: a client that connects while the server resets, as the
    # next program and xdotool do after a program's exit, is dropped ("Can't open display"), and a
    # loaded machine widens that moment enough to fail one run in two.
    Xvfb -displayfd 4 -noreset -screen 0 "${1:-1024x768}x${2:-24}" -dpi 96 -nolisten tcp \
        -auth /dev/null >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    kill_at_exit "$xvfb_pid"
    local display_number
    read -r -t 15 -u 4 display_number || { show_on_failure+=("$work/xvfb.log"); fail "Xvfb did not start"; }
    export DISPLAY=":$display_number"
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
}

# Starts weston as a window filling the screen of start_xvfb, with no panel, and exports
# WAYLAND_DISPLAY and QT_QPA_PLATFORM=wayland. X key and mouse events that xdotool sends to that
# window (compositor_window) reach the Wayland clients as real Wayland input. Ends weston at exit.
start_weston() {
    local size
    size=$(xdpyinfo | awk '/dimensions:/ {print $2}')
    # No fades: a picture taken at once shows the screen as it stays.
    printf '%s\n' '[core]' idle-time=0 '[shell]' panel-position=none startup-animation=none \
        animation=none close-animation=none focus-animation=none >"$work/weston.ini"
    weston --config="$work/weston.ini" --backend=x11-backend.so --use-pixman \
        --width="${size%x*}" --height="${size#*x}" --socket=wayland-krc >"$work/weston.log" 2>&1 &
    weston_pid=$!
    kill_at_exit "$weston_pid"
    show_on_failure+=("$work/weston.log")
    wait_until 15 test -S "$XDG_RUNTIME_DIR/wayland-krc" || fail "weston did not start"
    compositor_window=$(timeout 15 xdotool search --sync --onlyvisible --class '^Weston Compositor$') ||
        fail "weston showed no window"
    xdotool windowfocus --sync "$compositor_window"
    export WAYLAND_DISPLAY=wayland-krc QT_QPA_PLATFORM=wayland
}

# Starts mutter, GNOME's compositor, with one 1024 x 768 screen and no XWayland, and exports
# WAYLAND_DISPLAY and QT_QPA_PLATFORM=wayland: headless, or with "nested" as a window of
# start_xvfb's server that takes X input as weston's does (compositor_window). Needs a D-Bus
# session and start_xvfb's runtime folder. Ends mutter at exit.
start_mutter() {
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "no D-Bus session"
    if [ "${1:-}" = nested ]; then
        # Xvfb has no graphics card: Mesa draws in software.
        MUTTER_DEBUG_DUMMY_MODE_SPECS=1024x768 LIBGL_ALWAYS_SOFTWARE=1 mutter --nested --wayland \
            --no-x11 --wayland-display=wayland-krc >"$work/mutter.log" 2>&1 &
    else
        env -u DISPLAY mutter --headless --wayland --no-x11 --wayland-display=wayland-krc \
            --virtual-monitor 1024x768 >"$work/mutter.log" 2>&1 &
    fi
    kill_at_exit $!
    show_on_failure+=("$work/mutter.log")
    wait_until 15 test -S "$XDG_RUNTIME_DIR/wayland-krc" || fail "mutter did not start"
    if [ "${1:-}" = nested ]; then
        # xdotool's search passes over mutter's window, which has no class.
        mutter_shown() {
            compositor_window=$(xwininfo -root -tree | awk '$2 == "\"mutter\":" {print $1; exit}')
            [ -n "$compositor_window" ]
        }
        wait_until 15 mutter_shown || fail "mutter showed no window"
        xdotool windowfocus --sync "$compositor_window"
    fi
    export WAYLAND_DISPLAY=wayland-krc QT_QPA_PLATFORM=wayland
}

# Starts KDE Plasma's window manager on start_xvfb's server (x11), or its Wayland compositor as a
# window of that server, with one 1024 x 768 screen and no XWayland (wayland), and exports what a
# Plasma 6 session sets, so that Qt loads Plasma's platform theme. Needs a D-Bus session. Ends it at
# exit. For wayland, exports WAYLAND_DISPLAY and QT_QPA_PLATFORM=wayland, and sets
# compositor_window as start_weston does.
start_kwin() {
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "no D-Bus session"
    export XDG_CURRENT_DESKTOP=KDE XDG_SESSION_DESKTOP=KDE DESKTOP_SESSION=plasma \
        KDE_FULL_SESSION=true KDE_SESSION_VERSION=6
    # The settings KWin and the platform theme read and write, the session's own.
    export XDG_CONFIG_HOME="$work/config"
    mkdir -p "$XDG_CONFIG_HOME"
    show_on_failure+=("$work/kwin.log")
    # Xvfb has no graphics card: Mesa draws in software.
    if [ "$1" = x11 ]; then
        LIBGL_ALWAYS_SOFTWARE=1 kwin_x11 --replace >"$work/kwin.log" 2>&1 &
        kill_at_exit $!
        kwin_manages() {
            local check
            check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '{print $NF}')
            [[ $check == 0x* ]] && xprop -id "$check" _NET_WM_NAME 2>/dev/null | grep -q '"KWin"'
        }
        wait_until 60 kwin_manages || fail "kwin_x11 did not take the screen within 60 s"
    else
        LIBGL_ALWAYS_SOFTWARE=1 env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY kwin_wayland \
            --x11-display "$DISPLAY" --socket wayland-krc --width 1024 --height 768 \
            --no-lockscreen >"$work/kwin.log" 2>&1 &
        kill_at_exit $!
        wait_until 60 test -S "$XDG_RUNTIME_DIR/wayland-krc" || fail "kwin_wayland did not start"
        # Its window is mapped once its output shows.
        kwin_shown() {
            compositor_window=$(xwininfo -root -tree |
                awk '$2 == "\"KDE" && $3 == "Wayland" && $4 == "Compositor" {print $1; exit}')
            [ -n "$compositor_window" ] && [[ $(xwininfo -id "$compositor_window") == *IsViewable* ]]
        }
        wait_until 60 kwin_shown || fail "kwin_wayland showed no window"
        xdotool windowfocus --sync "$compositor_window"
        export WAYLAND_DISPLAY=wayland-krc QT_QPA_PLATFORM=wayland
    fi
    kwin_on_bus() {
        dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.kde.KWin 2>/dev/null | grep -q 'boolean true'
    }
    wait_until 60 kwin_on_bus || fail "KWin did not come onto the session bus"
}

# Loads the JavaScript TEXT into KWin as the script NAME and runs it once.
kwin_script() {
    local file="$work/$1.js" id
    printf '%s\n' "$2" >"$file"
    # A script of that name run before goes first.
    dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
        org.kde.kwin.Scripting.unloadScript string:"$1" >/dev/null 2>&1 || true
    id=$(dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
        org.kde.kwin.Scripting.loadScript string:"$file" string:"$1" | awk '/int32/ {print $2}')
    [ -n "$id" ] && [ "$id" -ge 0 ] || fail "KWin did not load the script $1"
    dbus-send --session --print-reply --dest=org.kde.KWin "/Scripting/Script$id" \
        org.kde.kwin.Script.run >/dev/null || fail "KWin did not run the script $1"
}

# Runs the calling script again inside a private D-Bus session, once: in_private_dbus_session "$0" "$@"
in_private_dbus_session() {
    if [ -z "${KRC_PRIVATE_SESSION:-}" ]; then
        export KRC_PRIVATE_SESSION=1
        exec dbus-run-session -- "$@"
    fi
}

# Within a private D-Bus session, brings up the accessibility bus that a screen reader listens on,
# and makes Qt serve it without waiting for a screen reader to ask.
start_accessibility_bus() {
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "no D-Bus session"
    # The bus launcher is started by the session bus, with the session bus's environment: without
    # these it would put its socket under the home folder, shared with every other session.
    dbus-update-activation-environment DISPLAY XDG_RUNTIME_DIR
    # The call starts the bus launcher and answers once the bus is up.
    dbus-send --session --print-reply --reply-timeout=20000 --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress >/dev/null || fail "no accessibility bus"
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# Makes LAYOUT the keyboard's only layout, and fails where that leaves a Latin letter in the
# keymap, which Qt would find for an access key by itself. A compositor in the X server takes the
# keymap from it.
only_layout() {
    setxkbmap -layout "$1" || fail "setxkbmap -layout $1"
    xkbcomp -xkb "$DISPLAY" "$work/keymap.xkb" 2>/dev/null || fail "the keymap could not be read"
    local latin
    latin=$(awk '/^xkb_symbols/,/^};/' "$work/keymap.xkb" | grep -oE '[[,] *[A-Za-z] *[],]' |
        head -n 3 | tr -d '\n') || true
    [ -z "$latin" ] || fail "the $1 layout has Latin letters: $latin"
}

# The key code of the key that the keymap names NAME (AB05 is B's place in the US layout).
keycode() {
    awk -v name="<$1>" '$1 == name && $2 == "=" {sub(";", "", $3); print $3; exit}' \
        "$work/keymap.xkb"
}

# Alt and the key named NAME, pressed by their key codes as a keyboard sends them: xdotool's key
# names would be typed with whatever key it finds or maps for them.
alt_and_key() {
    local alt key
    alt=$(keycode LALT) key=$(keycode "$1")
    [ -n "$alt" ] && [ -n "$key" ] || fail "no key code for LALT or $1 in the keymap"
    xdotool keydown "$alt" key "$key" keyup "$alt"
}
