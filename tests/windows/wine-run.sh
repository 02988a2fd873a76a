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
# Wine keeps Qt's variables (QT_QPA_PLATFORM among them) from Windows programs unless they come
# with a WINE prefix; without this, every test window would be a real Wine window.
while IFS='=' read -r name value; do
    export "WINE$name=$value"
done < <(env | grep -E '^QT_[A-Za-z0-9_]*=')
# No Mono and no Gecko: nothing here needs them, and their installers would ask.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    # Parallel tests would otherwise each start to fill the same new prefix.
    flock "$WINEPREFIX" wine wineboot --init >/dev/null 2>&1 </dev/null
fi
# Wine's own background processes inherit the output of the program that started them and outlive
# it; through a file, CTest's pipe closes when the program ends.
output=$(mktemp)
# Qt Test writes nothing to a redirected output under Wine, so its tests log to a file as well.
log=$(mktemp)
trap 'rm -f "$output" "$log"' EXIT
qt_log=()
# Not grep -q: under pipefail, objdump cut off early by a closed pipe would fail the test.
if x86_64-w64-mingw32-objdump -p "$1" 2>/dev/null | grep -c 'DLL Name: Qt6Test.dll' >/dev/null; then
    qt_log=(-o "Z:$log,txt")
fi
status=0
wine "$@" "${qt_log[@]}" >"$output" 2>&1 </dev/null || status=$?
cat "$output" "$log" | tr -d '\r'
exit "$status"
