#!/usr/bin/env bash
# Runs the start command, tools/run.sh, as a new user would, and waits until the program's window
# shows on the X server that DISPLAY names; then ends the program, and installs what it built, as
# the README says, into a staging folder. Says how long it took.
#   tools/check-run-command.sh
set -euo pipefail
cd "$(dirname "$0")/.."
. resources/app-info.env
program=$PWD/build/app/keldmark-rating
log=$(mktemp)
start=$SECONDS

tools/run.sh >"$log" 2>&1 &
runner=$!
end_program() {
    local process
    for process in /proc/[0-9]*; do
        [ "$(readlink "$process/exe" 2>/dev/null)" != "$program" ] || kill "${process#/proc/}" 2>/dev/null || true
    done
}
staging=$(mktemp -d)
trap 'end_program; rm -rf "$log" "$staging"' EXIT

# xwininfo comes with the packages that tools/run.sh installs. grep reads the whole tree: quitting at
# the first match would leave xwininfo writing into a closed pipe, which pipefail counts as not shown.
shown() { xwininfo -root -tree 2>/dev/null | grep -F "\"$KRC_TITLE\"" >/dev/null; }
until shown; do
    if ! kill -0 "$runner" 2>/dev/null || [ $((SECONDS - start)) -ge 1800 ]; then
        tail -n 40 "$log"
        echo "FAIL: tools/run.sh showed no window titled \"$KRC_TITLE\" within $((SECONDS - start)) s"
        exit 1
    fi
    sleep 1
done
echo "ok: tools/run.sh showed the window $((SECONDS - start)) s after it started"

if ! DESTDIR=$staging cmake --install build >"$log" 2>&1; then
    tail -n 20 "$log"
    echo "FAIL: cmake --install build after tools/run.sh"
    exit 1
fi
for file in bin/keldmark-rating share/man/man1/keldmark-rating.1.gz \
    share/doc/keldmark-rating/changelog.gz; do
    [ -s "$staging/usr/local/$file" ] || { echo "FAIL: cmake --install build left out $file"; exit 1; }
done
echo "ok: cmake --install build installed the program after tools/run.sh's build"
