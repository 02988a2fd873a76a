#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest, with the folders that hold its DLLs on WINEPATH.
#   wine-run.sh WINEPREFIX DLL_FOLDER... -- PROGRAM ARGUMENTS...
set -euo pipefail
export WINEPREFIX="$(realpath -m "$1")"
shift
path=""
while [ "$1" != -- ]; do
    path="${path:+$path;}Z:$1"
    shift
done
shift
export WINEPATH="$path"
export WINEDEBUG="${WINEDEBUG:--all}"
# The offscreen platform of Qt for Windows reads fonts from one folder only; this one holds the
# faces the Linux tests use.
export QT_QPA_FONTDIR="${QT_QPA_FONTDIR:-Z:/usr/share/fonts/truetype/liberation2}"
# No Mono and no Gecko: nothing here needs them, and their installers would ask.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    # Parallel tests would otherwise each start to fill the same new prefix.
    flock "$WINEPREFIX" wine wineboot --init >/dev/null 2>&1
fi
exec wine "$@"
