#!/usr/bin/env bash
# Drives the page that tools/web.sh built (build-web/site/) in Debian's Chromium and Firefox ESR,
# as a user does, and compares its pages with the desktop's screenshots (tools/screenshots.sh).
#   tools/web-browsers.sh [CTEST OPTION...]     for example: -L chromium, or -R keys
# The outputs (screenshots, the accessibility trees) go to build-web/browsers/ENGINE/.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build-web/site/index.html ] || { echo "$0: no page in build-web/site: tools/web.sh build" >&2; exit 1; }
tools/setup.sh tests
tools/setup.sh web
# The browsers' driver libraries need Node.js 20 or later; Debian 12's own is 18, Debian 13's 20.
node_major=$(node -p 'process.versions.node.split(".")[0]')
[ "$node_major" -ge 20 ] || {
    echo "$0: the browser tests need Node.js 20 or later; this system's is $(node --version)" >&2
    exit 1
}
# Only the libraries: each drives the browser the system has, and downloads none.
(cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 \
    npm ci --no-audit --no-fund --loglevel=error)
tools/screenshots.sh >/dev/null
cmake -S tests/web -B build-web/browsers -DKRC_WEB_SITE="$PWD/build-web/site" \
    -DKRC_DESKTOP_SHOTS="$PWD/build/screenshots/scale1" >/dev/null
ctest --test-dir build-web/browsers --output-on-failure -j "${KRC_JOBS:-2}" "$@"
