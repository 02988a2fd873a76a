#!/usr/bin/env bash
# Start-up under Wine: the program from the zip against the floor, a dialog with one button built
# with the same Qt and compiler, placed in the program's folder so that both load the same DLLs.
# In one new Wine prefix on a private Xvfb server, startup_bench alternates the two in rounds and
# prints both medians and their ratio. A benchmark that prints figures, not a test.
#   wine-startup.sh ZIP FLOOR_EXE STARTUP_BENCH [ROUNDS]
set -euo pipefail
zip=$(realpath "$1") floor=$(realpath "$2") bench=$(realpath "$3") rounds=${4:-15}
. "$(dirname "$0")/../../tests/windows/wine-session.sh"
start_wine_session ""
folder=$(basename "$zip" .zip)
unzip -q "$zip" -d "$WINEPREFIX/drive_c"
cp "$floor" "$WINEPREFIX/drive_c/$folder/"
# Wine's own processes stay up between the runs, as they do on a desktop.
wineserver -k
wineserver -p
for name in keldmark-rating "$(basename "$floor" .exe)"; do
    printf '#!/bin/sh\nexec wine "C:\\\\%s\\\\%s.exe"\n' "$folder" "$name" >"$work/$name"
    chmod +x "$work/$name"
done
"$bench" --display --runs "$rounds" --target 1.05 \
    "$work/keldmark-rating" "$work/$(basename "$floor" .exe)"
