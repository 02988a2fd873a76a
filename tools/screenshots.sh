#!/usr/bin/env bash
# Saves a PNG of every wizard page under Xvfb at scale 1 and 2 into build/screenshots/, and the
# welcome page at scale 1 into docs/screenshot.png for the README.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default --target wizard-screenshots
for scale in 1 2; do
    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale \
        xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
        build/tests/wizard/wizard-screenshots "build/screenshots/scale$scale"
done
mkdir -p docs
cp build/screenshots/scale1/page1.png docs/screenshot.png
