#!/usr/bin/env bash
# Installs the Debian package with apt into a fresh minimal root of the running system's Debian
# release and starts the program there on Xvfb: its window must show, no label's text may be cut
# or run under another control on any page (read by the probe plugin, which the test copies into
# the root and the package does not hold), and Escape must end it with exit status 0. Only what the
# package's Depends pulls in is there, so this proves the list complete, the window's font
# included. Needs root.
#   tests/app/clean-install.sh PACKAGE.deb [PROBE_PLUGIN]
# The probe plugin is the build's probe-plugins/generic/krcprobe.so, by default the one beside the
# package (as `cd build && cpack -G DEB` leaves it).
# The minimal root (tools/debian-root.sh) is made once; each run works on an overlay of it.
set -euo pipefail
package=$(realpath "$1")
probe=$(realpath "${2:-$(dirname "$package")/probe-plugins/generic/krcprobe.so}")
here=$(dirname "$0")
. "$here/session.sh"
start=$SECONDS
[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap, mount, chroot)"
[ -f "$probe" ] || fail "no probe plugin at $probe (built with the tests)"

. "$here/../../tools/debian-root.sh"
codename=$(debian_codename)
minimal_root "$codename" || fail "no minimal $codename root"
base=$minimal_root

begin_session
# The root lies outside the work folder, which the session deletes whatever is still mounted.
root_dir=$(mktemp -d)
root=$root_dir/root
at_exit "remove_root"
remove_root() {
    # Never delete through a mount that is still there: it would reach the host's files.
    if grep -qF " $root_dir/" /proc/mounts; then
        echo "clean-install: left $root_dir, something is still mounted there" >&2
    else
        rm -rf "$root_dir"
    fi
}
mount_in_root() {
    mkdir -p "$2"
    mount "${@:3}" "$1" "$2"
    at_exit "umount '$2' || umount -l '$2'"
}

# The cached root stays as debootstrap left it: the run writes to an overlay.
mkdir -p "$root_dir/upper" "$root_dir/overlay-work"
mount_in_root overlay "$root" -t overlay \
    -o "lowerdir=$base,upperdir=$root_dir/upper,workdir=$root_dir/overlay-work"
mount_in_root proc "$root/proc" -t proc
mount_in_root /dev "$root/dev" --bind
mount_in_root devpts "$root/dev/pts" -t devpts -o newinstance
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$package" "$root/tmp/"

in_root() {
    chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive "$@"
}
install_start=$SECONDS
{
    in_root apt-get "${root_apt_options[@]}" update -qq &&
        in_root apt-get "${root_apt_options[@]}" install -y -qq --no-install-recommends "/tmp/${package##*/}"
} >"$work/apt.log" 2>&1 || { tail -n 30 "$work/apt.log"; fail "apt-get install of the package"; }
echo "installed with $(grep -c '^Setting up' "$work/apt.log") packages in $((SECONDS - install_start)) s"

# The X server runs outside; the program reaches it through its socket.
start_xvfb
mount_in_root /tmp/.X11-unix "$root/tmp/.X11-unix" --bind
mkdir -p -m 700 "$root/tmp/runtime"
mkdir -p "$root/tmp/probe/generic"
cp "$probe" "$root/tmp/probe/generic/"
layout=$root/tmp/probe/layout.txt
chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 DISPLAY="$DISPLAY" \
    XDG_RUNTIME_DIR=/tmp/runtime QT_PLUGIN_PATH=/tmp/probe QT_QPA_GENERIC_PLUGINS=krcprobe \
    KRC_PROBE_OUTPUT=/tmp/probe/accessible.txt KRC_PROBE_LAYOUT=/tmp/probe/layout.txt \
    /usr/bin/keldmark-rating >"$work/program.log" 2>&1 &
kill_at_exit $!
app_pid=$!
show_on_failure+=("$work/program.log")
wait_for_window "$KRC_TITLE" 30 "the program installed in the root"
echo "window $window shown $((SECONDS - start)) s after the start of the check"

# Text that is cut or runs under a field is what a missing font shows first.
show_on_failure+=("$layout")
wait_until 10 grep -q '^labels ' "$layout" 2>/dev/null || fail "the probe measured no labels"
if grep -qE '^(clipped|covered) ' "$layout"; then
    fail "text does not fit in the window's font: $(grep -E '^(clipped|covered) ' "$layout" |
        cut -d: -f1 | tr '\n' ' ')"
fi
echo "$(sed -n 's/^labels //p' "$layout") labels fit in the font $(sed -n 's/^font //p' "$layout")"
# The program carries a copy of the face for systems without it; installed from the package, it
# must draw with the file of Debian's font package, which its Depends brought in.
face=$(awk '$6 ~ /\/usr\/share\/fonts\/.*\/LiberationSans-Regular\.ttf$/ { print $6; exit }' \
    "/proc/$app_pid/maps")
[ -n "$face" ] || fail "the program has no Liberation Sans file of the system open: its Depends brought none"
echo "the window's face: ${face#"$root"}"

# No window manager gives it the focus; an Escape that comes before the window has taken it is lost,
# so it is pressed again.
for _ in 1 2 3; do
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key Escape
    wait_until 5 eval "! kill -0 $app_pid 2>/dev/null" && break
done
wait_for_exit "$app_pid" 1 "the program after Escape"
[ "$exit_status" -eq 0 ] || fail "exit status $exit_status"
echo "ok: installed into a minimal $codename root, shown, ended by Escape with 0 ($((SECONDS - start)) s)"
