#!/usr/bin/env bash
# Unpacks the Windows zip into a fresh Wine prefix on a private Xvfb server, starts the program,
# types the first worked example with real X key events, reads each page through Qt's
# accessibility (the probe plugin, krcprobe.dll), saves a screenshot of the result page, and ends
# the program with Escape.
#   e2e-wine.sh ZIP PROBE_PLUGIN GRAB_WINDOW OUTPUT_DIR
set -euo pipefail
zip=$(realpath "$1") probe=$(realpath "$2") grab_window=$(realpath "$3") out_dir="$4"
title="Keldmark's Rating Calculator"
mkdir -p "$out_dir"
. "$(dirname "$0")/../app/session.sh"
begin_session
start_xvfb

# Nothing from the build may help the program find its DLLs and plugins. Wine hands Qt's variables
# to Windows programs only under a WINE prefix.
while IFS='=' read -r name _; do
    unset "$name"
done < <(env | grep -E '^(WINE)?QT_[A-Za-z0-9_]*=')
unset WINEPATH
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
at_exit "wineserver -k"
seconds() { echo "$EPOCHREALTIME"; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }

# The time each window is mapped, from the X server's own notices: xdotool's --sync looks only
# every half second, and a faster poll would slow the start it measures.
stdbuf -oL xev -root -event substructure 2>/dev/null | while IFS= read -r line; do
    case $line in
    MapNotify*) mapped=$(seconds) ;;
    *", window 0x"*)
        if [ -n "${mapped:-}" ]; then
            id=${line#*, window }
            echo "$mapped ${id%%,*}"
            mapped=""
        fi
        ;;
    esac
done >"$work/maps.log" &
kill_at_exit $!

start=$(seconds)
wine wineboot --init >"$work/wineboot.log" 2>&1
echo "new Wine prefix: $(elapsed "$start" "$(seconds)") s"
unzip -q "$zip" -d "$WINEPREFIX/drive_c"
folder=$(basename "$zip" .zip)
mkdir -p "$work/probe/generic"
cp "$probe" "$work/probe/generic/"
# tst_resources reads every field of the built program; this checks that the shipped one, stripped
# by the packaging, still carries them.
resources=$(wrestool -l "$WINEPREFIX/drive_c/$folder/keldmark-rating.exe")
for entry in "--type=14 --name='MAINICON' --language=1033" "--type=16 --name=1 --language=1033"; do
    grep -qF -- "$entry" <<<"$resources" || fail "the program in the zip lacks $entry; it has: $resources"
done

# The probe, outside the program's folder, is the one thing added to what the zip holds.
probe_output="$work/probe.txt"
show_on_failure+=("$work/program.log")
# Starts the program and waits for its window; prints how long that took.
start_program() {
    local start
    rm -f "$probe_output"
    start=$(seconds)
    WINEQT_PLUGIN_PATH="Z:$work/probe" WINEQT_QPA_GENERIC_PLUGINS=krcprobe \
        KRC_PROBE_OUTPUT="Z:$probe_output" \
        wine "C:\\$folder\\keldmark-rating.exe" >"$work/program.log" 2>&1 &
    app_pid=$!
    kill_at_exit "$app_pid"
    wait_for_window "$title" 60 "$1"
    local mapped
    # Wine may give the window of a second start the same X id as the first one's.
    mapped=$(awk -v w="$(printf '0x%x' "$window")" -v s="$start" '$2 == w && $1 >= s { print $1; exit }' \
        "$work/maps.log")
    [ -n "$mapped" ] || fail "the X server gave no map notice for window $window"
    echo "start to window, $1: $(elapsed "$start" "$mapped") s"
    xdotool windowfocus --sync "$window"
}
expect_running() {
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended $1"
}
# Waits until the window tells its accessibility every line given, "Role: name".
shows() {
    local tenths=100 line missing
    while :; do
        missing=""
        for line in "$@"; do
            grep -qxF -- "$line" "$probe_output" 2>/dev/null || { missing=$line; break; }
        done
        [ -z "$missing" ] && return 0
        expect_running "while waiting for \"$missing\""
        if [ "$tenths" -eq 0 ]; then
            echo "FAIL: the window never showed \"$missing\"; it shows:"
            cat "$probe_output" 2>/dev/null || echo "(nothing: the probe wrote no file)"
            exit 1
        fi
        sleep 0.1
        tenths=$((tenths - 1))
    done
}
key() {
    xdotool key --delay 100 "$@"
}
# Escape must end the program within 10 s with exit status 0.
escape_ends_it() {
    key Escape
    wait_for_exit "$app_pid" 10 "the program, after Escape $1,"
    [ "$exit_status" -eq 0 ] || fail "exit status $exit_status after Escape $1"
}

# The first start in the new prefix, then Escape on the welcome page.
start_program "first start in the new prefix"
echo "window $window: $(xdotool getwindowgeometry "$window" | tr '\n' ' ')"
shows "Client: $title"
escape_ends_it "on the welcome page"

start_program "second start"

# "Regular"; command 12; 10 successes, 1 failed, 0 breaches; DropShip 80 with JumpShips;
# technology 40; support 90.
shows "Client: $title"
key Return                          # welcome: Next
shows "Client: Quality Value"
key Tab Tab Tab Down Down           # past Back and Cancel to the quality list: "Regular"
key Return                          # Next; the command field takes the focus
shows "Client: Command Value"
key 1 2 Return
shows "Client: Combat Record Value"
key 1 0 Tab 1 Return                # successes, failures
shows "Client: Transportation Value"
key space Tab 8 0 Return            # JumpShips, DropShip capacity
shows "Client: Technology Value"
key 4 0 Return                      # technology
shows "Client: Support Value"
key 9 0 Return                      # support: Next computes the rating
shows "Client: Final Keldmark's Rating" "StaticText: Numeric Representation: 107" \
      "StaticText: Keldmark's Rating: B"
cp "$probe_output" "$out_dir/result-page.txt"
echo "result page: Numeric Representation: 107, Keldmark's Rating: B"
show_on_failure+=("$work/grab.log")
"$grab_window" "$window" "$out_dir/result-page.png" >"$work/grab.log" 2>&1 ||
    fail "no screenshot of the result page"

escape_ends_it "on the result page"
echo "ok: one rating under Wine, exit status 0; screenshot in $out_dir/result-page.png"
