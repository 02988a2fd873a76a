#!/usr/bin/env bash
# Proves the two README commands and the package on a fresh root of a Debian release (needs root):
# there, tools/run.sh installs what it needs, builds and shows the window on an X server outside
# the root; then, in the same root, tools/test.sh installs the rest and passes, and the package
# built there installs into a minimal root of that release and starts (tests/app/clean-install.sh).
#   tools/check-release.sh CODENAME          for example: trixie
set -euo pipefail
cd "$(dirname "$0")/.."
codename=${1:?usage: $0 CODENAME}
. tests/app/session.sh
begin_session
# The root's changes are kept between the two runs below, then dropped with the work folder.
export KRC_ROOT_KEEP=$work/root

stage=$SECONDS
# The root reaches the server through its abstract socket, as the network is shared.
start_xvfb
xvfb=$!
tools/in-debian-root.sh "$codename" bash -c "DISPLAY=$DISPLAY tools/check-run-command.sh" ||
    fail "the start command on a fresh $codename root"
# The tests start servers of their own, and may take this one's number inside the root.
kill "$xvfb"
echo "== $codename: the start command passed in $((SECONDS - stage)) s"

stage=$SECONDS
tools/in-debian-root.sh "$codename" bash -c '
    tools/test.sh
    echo "== The package installed into a minimal root of the same release"
    rm -f build/keldmark-rating_*.deb
    (cd build && cpack -G DEB >/dev/null)
    tests/app/clean-install.sh build/keldmark-rating_*_amd64.deb' ||
    fail "the test command or the clean install on a fresh $codename root"
echo "== $codename: the test command and the clean install passed in $((SECONDS - stage)) s"
