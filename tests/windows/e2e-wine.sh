#!/usr/bin/env bash
# Unpacks the Windows zip into a fresh Wine prefix on a private Xvfb server, starts the program,
# types the first worked example with real X key events, reads the result page through UI
# Automation, saves a screenshot of it, and ends the program with Escape.
#   e2e-wine.sh ZIP UIA_TEXTS GRAB_WINDOW OUTPUT_DIR
set -euo pipefail
zip=$(realpath "$1") uia_texts=$(realpath "$2") grab_window=$(realpath "$3") out_dir="$4"
title="Keldmark's Rating Calculator"
mkdir -p "$out_dir"
work=$(mktemp -d)
xvfb_pid="" app_pid=""
cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    wineserver -k 2>/dev/null || true
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' TERM INT

mkfifo "$work/displayfd"
exec 4<>"$work/displayfd"
Xvfb -displayfd 4 -screen 0 1024x768x24 -nolisten tcp -auth /dev/null >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 15 -u 4 display_number || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$display_number"

# Nothing from the build may help the program find its DLLs and plugins.
unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM QT_QPA_PLATFORM_PLUGIN_PATH
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
seconds() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }

start=$(seconds)
wine wineboot --init >"$work/wineboot.log" 2>&1
echo "new Wine prefix: $(elapsed "$start" "$(seconds)") s"
unzip -q "$zip" -d "$WINEPREFIX/drive_c"
folder=$(basename "$zip" .zip)
cp "$uia_texts" "$work/uia_texts.exe"
# tst_resources reads every field of the built program; this checks that the shipped one, stripped
# by the packaging, still carries them.
resources=$(wrestool -l "$WINEPREFIX/drive_c/$folder/keldmark-rating.exe")
for entry in "--type=14 --name='MAINICON' --language=1033" "--type=16 --name=1 --language=1033"; do
    grep -qF -- "$entry" <<<"$resources" || {
        echo "FAIL: the program in the zip lacks $entry"; echo "$resources"; exit 1; }
done

start=$(seconds)
wine "C:\\$folder\\keldmark-rating.exe" >"$work/program.log" 2>&1 &
app_pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1) || {
    echo "FAIL: no window titled \"$title\" appeared"; cat "$work/program.log"; exit 1; }
echo "start to window: $(elapsed "$start" "$(seconds)") s"
xdotool windowfocus --sync "$window"
sleep 1
echo "window $window: $(xdotool getwindowgeometry "$window" | tr '\n' ' ')"

key() {
    xdotool key --delay 150 "$@"
    sleep 0.3
}
expect_running() {
    kill -0 "$app_pid" 2>/dev/null || { echo "FAIL: the program ended $1"; cat "$work/program.log"; exit 1; }
}

# "Regular"; command 12; 10 successes, 1 failed, 0 breaches; DropShip 80 with JumpShips;
# technology 40; support 90.
key Return                          # welcome: Next
key Tab Tab Tab Down Down           # past Back and Cancel to the quality list: "Regular"
key Return                          # Next; the command field takes the focus
key 1 2 Return
key 1 0 Tab 1 Return                # successes, failures
key space Tab 8 0 Return            # JumpShips, DropShip capacity
key 4 0 Return                      # technology
key 9 0 Return                      # support: Next computes the rating
sleep 1
expect_running "before the result page"

"$grab_window" "$window" "$out_dir/result-page.png" >/dev/null
# Wine 8's UI Automation client did not answer for Qt's provider when this was written: the read is
# bounded, and without an answer only the screenshot shows the result page.
if timeout 30 wine "$work/uia_texts.exe" "$title" >"$work/texts.txt" 2>"$work/uia.log"; then
    tr -d '\r' <"$work/texts.txt" >"$out_dir/result-page.txt"
    for text in "Numeric Representation: 107" "Keldmark's Rating: B"; do
        grep -qxF "$text" "$out_dir/result-page.txt" || {
            echo "FAIL: the result page does not show \"$text\"; it shows:"
            cat "$out_dir/result-page.txt"
            exit 1
        }
    done
    echo "result page: Numeric Representation: 107, Keldmark's Rating: B"
else
    echo "NOT CHECKED: UI Automation gave no texts under this Wine; see $out_dir/result-page.png"
fi

# The reader above may have taken the focus.
xdotool windowfocus --sync "$window"
sleep 0.5
key Escape
tenths=100
while kill -0 "$app_pid" 2>/dev/null && [ "$tenths" -gt 0 ]; do
    sleep 0.1
    tenths=$((tenths - 1))
done
if kill -0 "$app_pid" 2>/dev/null; then
    echo "FAIL: the program did not end after Escape"; exit 1
fi
set +e
wait "$app_pid"
status=$?
set -e
app_pid=""
if [ "$status" -ne 0 ]; then
    echo "FAIL: exit status $status after Escape"; cat "$work/program.log"; exit 1
fi
echo "ok: one rating under Wine, exit status 0; screenshot in $out_dir/result-page.png"
