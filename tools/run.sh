#!/usr/bin/env bash
# Sets up, builds and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Keldmark's Rating Calculator needs a graphical display; without one, try: xvfb-run tools/run.sh" >&2
    exit 1
fi
tools/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target keldmark-rating
exec build/app/keldmark-rating
