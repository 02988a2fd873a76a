#!/usr/bin/env bash
# Without a display, the run command must say so in one line, point to xvfb-run and fail cleanly:
# no build, no crash.
set -uo pipefail
run_sh="$1"

check() {
    local what="$1"; shift
    local err status
    err=$(env "$@" "$run_sh" 2>&1 >/dev/null)
    status=$?
    if [ "$status" -eq 0 ] || [ "$status" -gt 128 ]; then
        echo "FAIL ($what): exit status $status"; return 1
    fi
    if [ "$(printf '%s\n' "$err" | wc -l)" -ne 1 ] || ! grep -q 'graphical display' <<<"$err" \
        || ! grep -q 'xvfb-run' <<<"$err"; then
        echo "FAIL ($what): expected one line about the display and xvfb-run, got:"; echo "$err"; return 1
    fi
    echo "ok ($what): $err"
}

failures=0
check "no DISPLAY" -u DISPLAY -u WAYLAND_DISPLAY || failures=$((failures + 1))
check "empty DISPLAY" DISPLAY= || failures=$((failures + 1))
# A display that is named but has no server behind it (the set-up step finds everything installed).
check "unreachable DISPLAY" DISPLAY=:473 || failures=$((failures + 1))
exit "$failures"
