# Sourced by the scripts that run the real program in a Wayland session, called as
#   SCRIPT PROGRAM OUTPUT_DIR [ARGUMENT...]
# weston or mutter runs as a window of a private Xvfb server and passes the X key and mouse events
# that xdotool sends it on to its clients as Wayland input. Besides session.sh's:
#   $program, $out_dir        the first two arguments; the rest are the script's own
#   protocol_log QUERY...     tests/app/wayland_log.py's query on the program's protocol log
#                             (WAYLAND_DEBUG=client), $work/program.log
#   logged COUNT NAME...      true once the log holds COUNT messages of the NAMEs (wl_pointer.enter)
#   ends_with_exit_0 WHAT     waits for the program to end, and fails unless its exit code is 0
. "$(dirname "${BASH_SOURCE[0]}")/session.sh"
in_private_dbus_session "$0" "$@"
program="$1" out_dir="$2"
shift 2
mkdir -p "$out_dir"
begin_session
start_xvfb 1024x768
show_on_failure+=("$work/program.log")

protocol_log() {
    "$(dirname "${BASH_SOURCE[0]}")/wayland_log.py" "$work/program.log" "$@"
}

logged() {
    protocol_log has "$@"
}

ends_with_exit_0() {
    wait_for_exit "$app_pid" 10 "${1:-the program}"
    echo "exit status: $exit_status"
    [ "$exit_status" -eq 0 ] || fail "expected exit status 0"
}
