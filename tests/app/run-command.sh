#!/usr/bin/env bash
# Runs the run command, tools/run.sh, outside a desktop session (no XDG_RUNTIME_DIR) on an X server
# of its own until the window shows, ends the run one way, and checks the exit status and that the
# runtime folder the run made for the program went with it.
#   run-command.sh SOURCE_DIR BUILD_DIR X_CLOSE SCENARIO
# SCENARIO: close (the close box), interrupt (Ctrl+C: SIGINT to the whole run),
# terminate-program (SIGTERM to the program), terminate-script (SIGTERM to run.sh alone).
set -euo pipefail
source_dir="$1"
build_dir="$2"
x_close="$3"
scenario="$4"
. "$source_dir/tests/app/session.sh"

# run.sh builds the default preset's tree: for any other, it would build one from the start.
if ! [ "$build_dir" -ef "$source_dir/build" ]; then
    echo "skipped: tools/run.sh builds $source_dir/build, not this tree"
    exit 77
fi
case "$scenario" in
close) expected_status=0 ;;
interrupt) expected_status=130 ;;
terminate-program | terminate-script) expected_status=143 ;;
*) echo "unknown scenario $scenario"; exit 2 ;;
esac

begin_session
start_xvfb
unset XDG_RUNTIME_DIR
# The run's private folder is made under TMPDIR: one of the test's own.
mkdir "$work/tmp"
show_on_failure+=("$work/run.log")
# A process group of its own, as a terminal gives a command, with SIGINT handled as there (a
# command started in the background ignores it).
TMPDIR="$work/tmp" env --default-signal=INT setsid "$source_dir/tools/run.sh" \
    >"$work/run.log" 2>&1 &
runner=$!
at_exit "kill -- -$runner"
wait_for_window "$KRC_TITLE" 150 "tools/run.sh"
program_pid=$(xdotool getwindowpid "$window")
runtime=$(tr '\0' '\n' <"/proc/$program_pid/environ" | sed -n 's/^XDG_RUNTIME_DIR=//p')
[ "$(dirname "$runtime")" = "$work/tmp" ] && [ -d "$runtime" ] ||
    fail "the program's XDG_RUNTIME_DIR is ${runtime:-not set}, not a folder made for the run"
# Qt refuses a runtime folder that others may enter.
[ "$(stat -c %a "$runtime")" = 700 ] || fail "the runtime folder's mode is $(stat -c %a "$runtime")"
echo "the program $program_pid runs with XDG_RUNTIME_DIR=$runtime"

case "$scenario" in
close) "$x_close" "$window" ;;
interrupt) kill -INT -- "-$runner" ;;
terminate-program) kill -TERM "$program_pid" ;;
terminate-script) kill -TERM "$runner" ;;
esac

wait_for_exit "$runner" 20 "tools/run.sh"
echo "tools/run.sh ended with exit status $exit_status"
if [ "/proc/$program_pid/exe" -ef "$source_dir/build/app/keldmark-rating" ]; then
    fail "the program still runs after tools/run.sh ended"
fi
[ "$exit_status" -eq "$expected_status" ] || fail "expected exit status $expected_status"
[ ! -e "$runtime" ] || fail "the runtime folder $runtime is left behind"
left=$(ls -A "$work/tmp")
[ -z "$left" ] || fail "the run left in TMPDIR: $left"
echo "ok: $scenario"
