#!/usr/bin/env bash
# Runs a command through Qt's xcb platform on an Xvfb server of its own, under one desktop setting.
#   on-xvfb.sh DESKTOP COMMAND [ARGUMENT...]
# DESKTOP: none; GNOME, XFCE or KDE (as XDG_CURRENT_DESKTOP); gtk3 (Qt's GTK 3 platform theme); or
# weston: Qt's Wayland platform, under weston running in that X server; or mutter: the same under
# GNOME's compositor, headless; or kwin-x11, kwin-wayland: a KDE Plasma session with its window
# manager on that X server, or its compositor in it, where Qt loads Plasma's platform theme.
set -euo pipefail
desktop="$1"
. "$(dirname "$0")/../app/session.sh"
case "$desktop" in
kwin-*)
    . /etc/os-release
    if [ "${VERSION_ID%%.*}" = 12 ]; then
        echo "skipped: Debian 12 has KDE Plasma 5, whose platform theme and style are for Qt 5 only"
        exit 77
    fi
    ;;
esac
# mutter and KWin talk to the session bus.
[[ $desktop != mutter && $desktop != kwin-* ]] || in_private_dbus_session "$0" "$@"
shift
begin_session
start_xvfb
export QT_QPA_PLATFORM=xcb
# Whatever desktop the machine itself runs plays no part.
unset WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION \
    GNOME_DESKTOP_SESSION_ID QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE
case "$desktop" in
none) ;;
GNOME | XFCE | KDE) export XDG_CURRENT_DESKTOP="$desktop" ;;
gtk3) export QT_QPA_PLATFORMTHEME=gtk3 ;;
weston)
    start_weston
    unset DISPLAY
    ;;
mutter)
    start_mutter
    unset DISPLAY
    ;;
kwin-x11 | kwin-wayland)
    start_kwin "${desktop#kwin-}"
    [ "$desktop" = kwin-x11 ] || unset DISPLAY
    export KRC_DESKTOP_PLUGINS="platformthemes/KDEPlasmaPlatformTheme6.so styles/breeze6.so"
    ;;
*)
    echo "unknown desktop setting $desktop"
    exit 2
    ;;
esac
status=0
"$@" || status=$?
exit "$status"
