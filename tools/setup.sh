#!/usr/bin/env bash
# Installs the Debian packages (Debian 12 or 13) that building and running the program need, and
# with "tests" also those the tests and the benchmarks need; does nothing when all are there.
#   tools/setup.sh           what tools/run.sh needs
#   tools/setup.sh tests     what tools/test.sh needs
#   tools/setup.sh web       what tools/web-browsers.sh needs besides: the two browsers
set -euo pipefail

# Building the default preset (the program, its tests and benchmarks) and showing its window.
# qt6-base-dev brings qt6-qpa-plugins (the VNC platform), whose plugins Qt's CMake files name;
# the program never loads it.
packages=(
    build-essential cmake ninja-build pkg-config dpkg-dev git
    qt6-base-dev qt6-base-private-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
    libfontconfig-dev
    libx11-dev libxcb1-dev libxtst-dev libgtest-dev libbenchmark-dev
    fonts-liberation2 x11-utils qt6-wayland
)
if [ "${1:-}" = web ]; then
    packages+=(chromium firefox-esr nodejs)
fi
if [ "${1:-}" = tests ]; then
    packages+=(
        clang libclang-rt-dev clang-format
        xvfb xauth xdotool procps x11-xkb-utils
        openbox qt6-gtk-platformtheme
        weston mutter
        dbus at-spi2-core python3-pyatspi orca
        binutils-mingw-w64-x86-64
        desktop-file-utils appstream lintian librsvg2-bin
        file python3 debootstrap util-linux mount
    )
fi

. "$(dirname "$0")/packages.sh"
install_packages -- "${packages[@]}"
if [ "${1:-}" = tests ]; then
    # Of devscripts only hardening-check is used; its recommends run to tens of megabytes.
    install_packages --no-install-recommends -- devscripts
    # KDE Plasma's window manager and compositor, its platform theme and its style for Qt 6 came
    # with Plasma 6 (Debian 13); Debian 12's Plasma 5 builds them on Qt 5 only, so its KDE tests
    # are skipped. Their recommends would bring the whole desktop.
    . /etc/os-release
    if [ "${VERSION_ID%%.*}" != 12 ]; then
        install_packages --no-install-recommends -- kwin-x11 kwin-wayland plasma-integration \
            kde-style-breeze qdbus-qt6
    fi
fi
# A Node.js from elsewhere (as NodeSource's package) brings npm with it; Debian's comes apart.
if [ "${1:-}" = web ] && ! command -v npm >/dev/null; then
    install_packages -- npm
fi
