#!/usr/bin/env bash
# Runs a command through Qt's xcb platform on an Xvfb server of its own, under one desktop setting.
#   on-xvfb.sh DESKTOP COMMAND [ARGUMENT...]
# DESKTOP: none; GNOME, XFCE or KDE (as XDG_CURRENT_DESKTOP); or gtk3 (Qt's GTK 3 platform theme).
set -euo pipefail
desktop="$1"
shift
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' TERM INT

# The server picks a free display number and writes it to the pipe once it accepts clients.
mkfifo "$work/displayfd"
exec 4<>"$work/displayfd"
Xvfb -displayfd 4 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -auth /dev/null \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 15 -u 4 display_number || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }

export DISPLAY=":$display_number" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Whatever desktop the machine itself runs plays no part.
unset WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION \
    GNOME_DESKTOP_SESSION_ID QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE
case "$desktop" in
none) ;;
GNOME | XFCE | KDE) export XDG_CURRENT_DESKTOP="$desktop" ;;
gtk3) export QT_QPA_PLATFORMTHEME=gtk3 ;;
*)
    echo "unknown desktop setting $desktop"
    exit 2
    ;;
esac
status=0
"$@" || status=$?
exit "$status"
