#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need; does nothing when all are there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-private-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libxkbcommon-dev
    libgtest-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-format
    fonts-liberation2
    xvfb xauth xdotool x11-utils libx11-dev libxtst-dev
    openbox qt6-gtk-platformtheme
    weston mutter qt6-wayland libxcb1-dev
    dbus at-spi2-core python3-pyatspi orca
    binutils-mingw-w64-x86-64
    desktop-file-utils appstream lintian librsvg2-bin
    dpkg-dev file python3 git debootstrap
)

. "$(dirname "$0")/packages.sh"
install_packages -- "${packages[@]}"
# Of devscripts only hardening-check is used; its recommends run to tens of megabytes.
install_packages --no-install-recommends -- devscripts
