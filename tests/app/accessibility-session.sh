#!/usr/bin/env bash
# Runs a command on a private Xvfb server and D-Bus session with the accessibility bus up, as on a
# desktop with a screen reader, and exits with the command's status.
#   accessibility-session.sh COMMAND [ARGUMENTS...]
set -euo pipefail
. "$(dirname "$0")/session.sh"
in_private_dbus_session "$0" "$@"
begin_session
start_xvfb
start_accessibility_bus
export QT_QPA_PLATFORM=xcb
"$@"
