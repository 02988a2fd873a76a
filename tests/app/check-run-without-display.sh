#!/usr/bin/env bash
# Without a display, the run command must say so before it installs or builds anything, in the one
# line the program itself prints there, and end with the program's exit status.
#   check-run-without-display.sh RUN_SH PROGRAM
set -uo pipefail
run_sh="$1"
program="$2"
. "$(dirname "$0")/session.sh"
begin_session

# Stand-ins, first in PATH, for what installs and builds: each notes its call. dpkg-query finds
# nothing installed, so that a set-up would go on to apt-get.
mkdir "$work/bin"
for tool in apt-get apt dpkg dpkg-query sudo cmake ninja make; do
    case "$tool" in
    dpkg-query) then_do='exit 1' ;;
    sudo) then_do='exec "$@"' ;;
    *) then_do='exit 0' ;;
    esac
    printf '#!/bin/sh\necho "%s $*" >>"%s"\n%s\n' "$tool" "$work/calls" "$then_do" \
        >"$work/bin/$tool"
    chmod +x "$work/bin/$tool"
done
# A machine that has the run command's packages still to install: no xdpyinfo (x11-utils).
mkdir "$work/fresh"
IFS=: read -r -a path_dirs <<<"$PATH"
for dir in "${path_dirs[@]}"; do
    # The first of a name in PATH is the one that counts; ln refuses the later ones.
    [ -d "$dir" ] &&
        find "$dir" -mindepth 1 -maxdepth 1 -exec ln -s -t "$work/fresh" {} + 2>/dev/null
done
rm -f "$work/fresh/xdpyinfo"
[ -e "$work/fresh/bash" ] && [ -e "$work/fresh/perl" ] || fail "no bash or perl in PATH"

# Runs the program and the run command with the environment given; RUN_PATH is the run command's.
run_both() {
    local run_path="$1"
    shift
    : >"$work/calls"
    expected_status=0
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE "$@" timeout 20 "$program" \
        >/dev/null 2>"$work/program.err" || expected_status=$?
    status=0
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE "$@" PATH="$run_path" \
        timeout 60 "$run_sh" >"$work/run.out" 2>"$work/run.err" || status=$?
}

failures=0
check() {
    local what="$1"
    shift
    run_both "$@"
    if [ -s "$work/calls" ]; then
        echo "FAIL ($what): before it told of the display it ran" \
            "$(cut -d' ' -f1 "$work/calls" | sort -u | paste -sd' '), as in:"
        grep -v -m 3 '^dpkg-query' "$work/calls"
    elif [ "$(wc -l <"$work/program.err")" -ne 1 ] ||
        ! grep -q 'graphical display' "$work/program.err"; then
        echo "FAIL ($what): the program did not print one line about the display:"
        cat "$work/program.err"
    elif ! cmp -s "$work/run.err" "$work/program.err" || [ -s "$work/run.out" ]; then
        echo "FAIL ($what): expected the program's line, $(cat "$work/program.err"), got:"
        cat "$work/run.out" "$work/run.err"
    elif [ "$status" -ne "$expected_status" ]; then
        echo "FAIL ($what): exit status $status, the program's is $expected_status"
    else
        echo "ok ($what): $(cat "$work/run.err"), exit status $status"
        return 0
    fi
    failures=$((failures + 1))
}

unused=473
while [ -e "/tmp/.X11-unix/X$unused" ] || [ -e "/tmp/.X$unused-lock" ]; do
    unused=$((unused + 1))
done
for machine in with without; do
    if [ "$machine" = with ]; then path="$work/bin:$PATH"; else path="$work/bin:$work/fresh"; fi
    check "no DISPLAY, $machine xdpyinfo" "$path" -u DISPLAY
    check "empty DISPLAY, $machine xdpyinfo" "$path" DISPLAY=
    check "DISPLAY with no server behind it, $machine xdpyinfo" "$path" DISPLAY=":$unused"
    check "TCP DISPLAY with no server behind it, $machine xdpyinfo" "$path" \
        DISPLAY="localhost:$unused"
done

# Where a server answers, the run command goes on to the set-up, also without xdpyinfo.
start_xvfb
run_both "$work/bin:$work/fresh" DISPLAY="$DISPLAY"
if grep -q '^apt-get .*install' "$work/calls"; then
    echo "ok (a display that answers, without xdpyinfo): it went on to install"
else
    echo "FAIL (a display that answers, without xdpyinfo): it did not go on to install:"
    cat "$work/run.out" "$work/run.err"
    failures=$((failures + 1))
fi
exit "$failures"
