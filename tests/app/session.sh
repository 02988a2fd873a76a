# Sourced by the scripts that run the program or a test on a desktop of their own.

# Starts Xvfb on a free display and exports DISPLAY; the caller kills $xvfb_pid. Needs $work.
start_xvfb() {
    # The server picks a free display number and writes it to the pipe once it accepts clients.
    mkfifo "$work/displayfd"
    exec 4<>"$work/displayfd"
    Xvfb -displayfd 4 -screen 0 1024x768x24 -nolisten tcp -auth /dev/null >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local display_number
    read -r -t 15 -u 4 display_number || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
    export DISPLAY=":$display_number"
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
}

# Within a private D-Bus session (dbus-run-session), brings up the accessibility bus that a
# screen reader listens on, and makes Qt serve it without waiting for a screen reader to ask.
start_accessibility_bus() {
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || { echo "FAIL: no D-Bus session"; exit 1; }
    # The bus launcher is started by the session bus, with the session bus's environment: without
    # these it would put its socket under the home folder, shared with every other session.
    dbus-update-activation-environment DISPLAY XDG_RUNTIME_DIR
    # The call starts the bus launcher and answers once the bus is up.
    dbus-send --session --print-reply --reply-timeout=20000 --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress >/dev/null || { echo "FAIL: no accessibility bus"; exit 1; }
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}
