#!/usr/bin/env bash
# Saves a PNG of every wizard page under Xvfb at scale 1 and 2 into build/screenshots/; installs
# what it needs first (the packages of tools/run.sh, and Xvfb).
#   tools/screenshots.sh            the pages only
#   tools/screenshots.sh --readme   also the welcome page at scale 1 as docs/screenshot.png, the
#                                   README's picture (a tracked file)
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
"" | --readme) ;;
*)
    echo "usage: $0 [--readme]" >&2
    exit 2
    ;;
esac
tools/setup.sh
. tools/packages.sh
install_packages -- xvfb xauth
cmake --preset default >/dev/null
cmake --build --preset default --target wizard-screenshots
for scale in 1 2; do
    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale \
        xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
        build/tests/wizard/wizard-screenshots "build/screenshots/scale$scale"
done
if [ "${1:-}" = --readme ]; then
    cp build/screenshots/scale1/page1.png docs/screenshot.png
fi
