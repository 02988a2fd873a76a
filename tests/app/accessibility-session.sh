#!/usr/bin/env bash
# Runs a command on a private Xvfb server and D-Bus session with the accessibility bus up, as on a
# desktop with a screen reader, and exits with the command's status.
#   accessibility-session.sh COMMAND [ARGUMENTS...]
set -euo pipefail
if [ -z "${KRC_PRIVATE_SESSION:-}" ]; then
    export KRC_PRIVATE_SESSION=1
    exec dbus-run-session -- "$0" "$@"
fi
. "$(dirname "$0")/session.sh"
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' TERM INT

start_xvfb
start_accessibility_bus
export QT_QPA_PLATFORM=xcb
"$@"
