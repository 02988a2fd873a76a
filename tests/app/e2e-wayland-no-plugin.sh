#!/usr/bin/env bash
# With Qt's Wayland plugins hidden (in a mount namespace of its own): with no X server, one line
# that says so, exit code 0, which names the missing plugin only where a compositor answers; with
# an X server, the program runs on it and Qt's message about the missing plugin is passed on in
# Qt's own form.
#   e2e-wayland-no-plugin.sh PROGRAM OUTPUT_DIR QT_PLUGIN_DIR
set -euo pipefail
here=$(dirname "$0")
. "$here/wayland-session.sh"
plugin_dir="$1"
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
echo "ok: no Wayland plugin"
