#!/usr/bin/env bash
# Validates AppStream metadata with appstreamcli, as strictly as it does by default, but for the one
# complaint that the project cannot answer: it has no homepage to name (url-homepage-missing, a
# warning of AppStream 1.0 in Debian 13), which counts as a note. AppStream 0.16 (Debian 12) has
# no such tag and refuses to override one it does not know.
#   validate-metainfo.sh validate FILE.metainfo.xml
#   validate-metainfo.sh validate-tree ROOT_FOLDER
set -euo pipefail
options=(--no-net)
trial=$(appstreamcli validate --no-net --override=url-homepage-missing=info /dev/null 2>&1 || true)
grep -q 'is not recognized' <<<"$trial" || options+=(--override=url-homepage-missing=info)
exec appstreamcli "$1" "${options[@]}" "$2"
