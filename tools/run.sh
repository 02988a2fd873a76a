#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. Takes no arguments, as the program
# takes none.
set -euo pipefail
cd "$(dirname "$0")/.."
. resources/app-info.env

no_display() {
    echo "$KRC_TITLE needs a graphical display (DISPLAY is ${DISPLAY:-not set}); without one, run it under a virtual one: xvfb-run -a tools/run.sh" >&2
    exit 1
}

# Checked before anything is installed or built, so that a machine without a display learns it at once.
[ -n "${DISPLAY:-}" ] || no_display

tools/setup.sh
# A display that is set but cannot be reached would make the toolkit abort at start-up.
xdpyinfo >/dev/null 2>&1 || no_display
cmake --preset default >/dev/null
cmake --build --preset default --target keldmark-rating
if [ -n "${XDG_RUNTIME_DIR:-}" ]; then
    exec build/app/keldmark-rating
fi
# Without a desktop session (as root in a console or a container) nobody has made the runtime
# folder, and Qt warns on every start. The program keeps nothing there: a private one for this run.
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
build/app/keldmark-rating
