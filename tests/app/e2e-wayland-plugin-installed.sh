#!/usr/bin/env bash
# With Qt's Wayland plugin in place and a compositor answering, xcb asked for
# (QT_QPA_PLATFORM=xcb) and no X server: one line that says so, exit code 0, which names neither
# the plugin nor its package.
#   e2e-wayland-plugin-installed.sh PROGRAM OUTPUT_DIR QT_PLUGIN_DIR
set -euo pipefail
here=$(dirname "$0")
. "$here/wayland-session.sh"
plugin_dir="$1"
compgen -G "$plugin_dir/platforms/*wayland*" >/dev/null ||
    fail "no Wayland plugin in $plugin_dir/platforms"
start_weston
status=0
env DISPLAY= QT_QPA_PLATFORM=xcb timeout 20 "$program" >"$work/out" 2>"$work/err" ||
    status=$?
expect_one_line "xcb asked for, no X server" "$status" 'graphical display'
! grep -q -i -e 'plugin' -e 'qt6-wayland' "$work/err" ||
    fail "the line names the Wayland plugin, which is installed: $(cat "$work/err")"
echo "ok: Wayland plugin installed"
