#!/usr/bin/env bash
# Runs a command of this checkout inside a fresh root of another Debian release, as root, as a
# new user of that release would: the checkout's files (tracked and untracked, with .git) are
# copied to /src in an overlay of a minimal root of the release (tools/debian-root.sh), and the
# command runs there with nothing installed beyond debootstrap's minimal set.
#   tools/in-debian-root.sh CODENAME COMMAND...      for example: trixie tools/test.sh
# The root has its own /proc and /sys, a /dev with no graphics card and a private pty set, /tmp,
# /run and /dev/shm, and a PID namespace, so every process it starts ends with it. Downloaded
# packages are kept for the next run under ~/.cache/keldmark-rating/, and so is the minimal root,
# which the clean-install test inside then reuses. The run's build/Testing and test outputs are
# copied back to build-CODENAME/. Needs root.
# With KRC_ROOT_KEEP=FOLDER the root's changes are kept in FOLDER instead, and the next run with it
# goes on from there: the installed packages and /src/build stay, and the checkout is copied over.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 2 ] || { echo "usage: $0 CODENAME COMMAND..." >&2; exit 2; }
codename=$1
shift
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (debootstrap, mount, pivot_root)" >&2; exit 1; }
checkout=$PWD
out=$checkout/build-$codename
. tools/debian-root.sh
minimal_root "$codename"
archives=$root_cache/apt-archives-$codename
mkdir -p "$archives"

if [ -z "${KRC_IN_ROOT_NAMESPACE:-}" ]; then
    # Mounts made in a private mount namespace go with it, whatever ends the run.
    export KRC_IN_ROOT_NAMESPACE=1
    exec unshare --mount --pid --fork --propagation private "$0" "$codename" "$@"
fi

work=${KRC_ROOT_KEEP:-$(mktemp -d)}
root=$work/root
mkdir -p "$work/upper" "$work/overlay-work" "$root"
# Links where both folders lie on one file system.
copy_packages() {
    find "$1" -maxdepth 1 -name '*.deb' -exec ln -f -t "$2" {} + 2>/dev/null ||
        find "$1" -maxdepth 1 -name '*.deb' -exec cp -n -t "$2" {} +
}
end_root() {
    copy_packages "$work/archives" "$archives" || true
    # This shell is the namespace's first process: -1 reaches every other one, and only those.
    kill -KILL -1 2>/dev/null || true
    umount -R -l "$root" 2>/dev/null || true
    # Never delete through a mount that is still there: it would reach the host's files.
    if [ -z "${KRC_ROOT_KEEP:-}" ] && ! grep -qF " $work/" /proc/self/mounts; then
        rm -rf "$work"
    fi
}
trap end_root EXIT
mount -t overlay overlay "$root" \
    -o "lowerdir=$minimal_root,upperdir=$work/upper,workdir=$work/overlay-work"
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
# A /dev of its own with only the nodes every machine has: a host's graphics card (/dev/dri) would
# give Mesa a hardware driver where a fresh machine, which has none, loads the software rasteriser.
mount -t tmpfs tmpfs "$root/dev" -o mode=755,nosuid
for node in null zero full random urandom tty; do
    touch "$root/dev/$node"
    mount --bind "/dev/$node" "$root/dev/$node"
done
ln -s /proc/self/fd "$root/dev/fd"
for stream in 0:stdin 1:stdout 2:stderr; do
    ln -s "/proc/self/fd/${stream%:*}" "$root/dev/${stream#*:}"
done
mkdir "$root/dev/pts" "$root/dev/shm"
mount -t devpts devpts "$root/dev/pts" -o newinstance,ptmxmode=0666
ln -s pts/ptmx "$root/dev/ptmx"
mount -t tmpfs tmpfs "$root/dev/shm"
mount -t tmpfs tmpfs "$root/tmp"
mount -t tmpfs tmpfs "$root/run"
# Each run has a packages folder of its own, so that apt's lock on it is no other run's business:
# it starts with links to the packages kept, and what it downloads is kept for the next run.
mkdir -p "$work/archives/partial" "$root/var/cache/apt/archives" "$root/root/.cache/keldmark-rating"
copy_packages "$archives" "$work/archives"
mount --bind "$work/archives" "$root/var/cache/apt/archives"
# The minimal root of this release, for the clean-install test inside.
mount --bind "$root_cache" "$root/root/.cache/keldmark-rating"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The machine's own trust anchors go in too, as its way to the mirror does: where the network
# signs HTTPS with an authority of its own, the root's downloads (npm's) trust it as the machine's.
if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
    mkdir -p "$root/usr/local/share/ca-certificates"
    cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
fi
export KRC_ROOT_NODE_CA=""
if [ -n "${NODE_EXTRA_CA_CERTS:-}" ] && [ -r "$NODE_EXTRA_CA_CERTS" ]; then
    mkdir -p "$root/etc/ssl"
    cp "$NODE_EXTRA_CA_CERTS" "$root/etc/ssl/machine-extra-ca.pem"
    KRC_ROOT_NODE_CA=/etc/ssl/machine-extra-ca.pem
fi
# Unlike a minimal root, a desktop's apt keeps what it downloads; here that spares the next run.
echo 'Binary::apt::APT::Keep-Downloaded-Packages "true";' >"$root/etc/apt/apt.conf.d/90keep-packages"
rm -f "$root/etc/apt/apt.conf.d/90mirror"
for option in "${root_apt_options[@]}"; do
    [ "$option" = -o ] || echo "${option%%=*} \"${option#*=}\";" >>"$root/etc/apt/apt.conf.d/90mirror"
done

echo "== Copying the checkout into a fresh $codename root"
mkdir -p "$root/src"
{
    git ls-files -z --cached --others --exclude-standard
    find .git -print0
} | tar --null --no-recursion -T - -c | tar -x -C "$root/src"

status=0
# The root becomes the namespace's own root rather than a chroot, in which the kernel would refuse
# the user namespaces that some tests make.
mkdir -p "$root/.host"
unshare --mount --propagation private /bin/bash -c '
    cd "$1" && pivot_root . .host && umount -l /.host && rmdir /.host && shift &&
        cd /src && exec /usr/bin/env -i \
            PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            HOME=/root LANG=C.UTF-8 TERM=dumb ${CI:+CI=$CI} \
            ${KRC_ROOT_NODE_CA:+NODE_EXTRA_CA_CERTS=$KRC_ROOT_NODE_CA} "$@"' bash "$root" "$@" ||
    status=$?

# What the tests wrote, for a look after the run.
rm -rf "$out"
mkdir -p "$out"
for folder in Testing tests/app/e2e tests/app/e2e-desktop tests/app/orca; do
    if [ -d "$root/src/build/$folder" ]; then
        mkdir -p "$out/$folder"
        cp -r "$root/src/build/$folder/." "$out/$folder/"
    fi
done
echo "== $codename: exit status $status; logs in ${out#"$checkout"/}/"
exit "$status"
