#!/usr/bin/env bash
# Unpacks the Windows zip into a fresh Wine prefix on a private Xvfb server, starts the program,
# types the first worked example with real X key events, reads each page through Qt's
# accessibility (the probe plugin, krcprobe.dll), saves a screenshot of the result page, and ends
# the program with Escape; then, in a third start, a refused letter in a numeric field calls the
# system beep, MessageBeep, once.
#   e2e-wine.sh ZIP PROBE_PLUGIN GRAB_WINDOW OUTPUT_DIR
set -euo pipefail
zip=$(realpath "$1") probe=$(realpath "$2") grab_window=$(realpath "$3") out_dir="$4"
mkdir -p "$out_dir"
. "$(dirname "$0")/wine-session.sh"
start_wine_session "$probe"

unzip -q "$zip" -d "$WINEPREFIX/drive_c"
folder=$(basename "$zip" .zip)
program="C:\\$folder\\keldmark-rating.exe"
# tst_resources reads every field of the built program; this checks that the shipped one, stripped
# by the packaging, still carries them.
resources=$(wrestool -l "$WINEPREFIX/drive_c/$folder/keldmark-rating.exe")
for entry in "--type=14 --name='MAINICON' --language=1033" "--type=16 --name=1 --language=1033"; do
    grep -qF -- "$entry" <<<"$resources" || fail "the program in the zip lacks $entry; it has: $resources"
done

# The first start in the new prefix, then Escape on the welcome page.
start_wine_program "first start in the new prefix"
echo "window $window: $(xdotool getwindowgeometry "$window" | tr '\n' ' ')"
shows "Client: $KRC_TITLE"
escape_ends_it "on the welcome page"

start_wine_program "second start"
rate_first_example
cp "$probe_output" "$out_dir/result-page.txt"
show_on_failure+=("$work/grab.log")
"$grab_window" "$window" "$out_dir/result-page.png" >"$work/grab.log" 2>&1 ||
    fail "no screenshot of the result page"

escape_ends_it "on the result page"

# The beep of a refused character, as the program asks Windows for it: Wine's relay log, kept to
# that one function, lists each call.
wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /d user32.MessageBeep /f >/dev/null 2>&1 ||
    fail "the relay log could not be set up"
WINEDEBUG=+relay start_wine_program "third start, with the system beep logged"
beeps() { grep -c 'Call user32\.MessageBeep(' "$work/program.log" || true; }
shows "Client: $KRC_TITLE"
key Return
shows "Client: Quality Value"
key Tab Tab Tab Down Return
shows "Client: Command Value"
[ "$(beeps)" -eq 0 ] || fail "a beep before anything was refused"
# The letter is refused, the digit taken; the next page shows once the window has had all three.
key x 5 Return
shows "Client: Combat Record Value"
[ "$(beeps)" -eq 1 ] || fail "$(beeps) calls of MessageBeep, where one letter was refused"
echo "ok: the refused letter called MessageBeep once: $(grep -m1 'Call user32\.MessageBeep(' "$work/program.log")"
escape_ends_it "on the Combat Record page"
echo "ok: one rating under Wine, exit status 0; screenshot in $out_dir/result-page.png"
