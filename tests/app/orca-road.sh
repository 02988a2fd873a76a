#!/usr/bin/env bash
# Drives one rating from the keyboard under Orca, the screen reader, and checks the order in which
# Orca speaks: after each page change the heading, then the focused control; on the result page the
# rating first, once. Everything runs headless and private: Xvfb, a D-Bus session with the
# accessibility bus, a speech-dispatcher whose speech goes to ALSA's null device, and a home
# folder of its own, so that Orca starts with its defaults and without its set-up dialog. Orca's
# debug log is the transcript.
#   orca-road.sh PROGRAM OUTPUT_DIR
# Leaves OUTPUT_DIR/orca-transcript.txt (what Orca said, key by key) and OUTPUT_DIR/orca-debug.log.
set -euo pipefail
if [ -z "${KRC_PRIVATE_SESSION:-}" ]; then
    export KRC_PRIVATE_SESSION=1
    exec dbus-run-session -- "$0" "$@"
fi
program="$1" out_dir="$2"
here=$(dirname "$0")
. "$here/session.sh"
mkdir -p "$out_dir"
work=$(mktemp -d)
xvfb_pid="" speech_pid="" orca_pid="" app_pid=""
cleanup() {
    for pid in "$app_pid" "$orca_pid" "$speech_pid" "$xvfb_pid"; do
        if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' TERM INT

# Waits up to the given seconds for a command to succeed; says what it waited for if it never does.
wait_until() {
    local tenths=$(($1 * 10)) what="$2"
    shift 2
    until "$@"; do
        tenths=$((tenths - 1))
        [ "$tenths" -gt 0 ] || { echo "FAIL: no $what"; return 1; }
        sleep 0.1
    done
}

start_xvfb
start_accessibility_bus

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache"
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$work/speech"
printf 'pcm.!default { type null }\n' >"$HOME/.asoundrc"
# The dummy voice stands in for a synthesizer: the transcript comes from Orca, not from the sound.
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<'EOF'
AudioOutputMethod "alsa"
AddModule "dummy" "sd_dummy" "dummy.conf"
DefaultModule dummy
EOF
speech-dispatcher --run-single --timeout 0 --log-dir "$work/speech" >"$work/speech.out" 2>&1 &
speech_pid=$!
wait_until 15 "speech-dispatcher socket" test -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" || {
    cat "$work/speech.out"; exit 1; }

# Orca refuses to start beside another Orca of the same user: runs of this road from other
# checkouts on the machine take turns.
exec 9>"${TMPDIR:-/tmp}/keldmark-rating-orca-road.$(id -u).lock"
flock -w 240 9 || { echo "FAIL: another road under Orca held the lock for 240 s"; exit 1; }

log="$out_dir/orca-debug.log"
rm -f "$log"
# Orca's own place for a user's additions. It writes its debug log without flushing, and the road
# reads the log as it goes.
mkdir -p "$XDG_DATA_HOME/orca"
cat >"$XDG_DATA_HOME/orca/orca-customizations.py" <<'EOF'
import orca.debug
orca.debug.debugFile.reconfigure(line_buffering=True)
EOF
orca --debug-file "$log" >"$work/orca.out" 2>&1 &
orca_pid=$!
orca_is_on() {
    kill -0 "$orca_pid" 2>/dev/null || { echo "FAIL: Orca ended"; cat "$work/orca.out"; exit 1; }
    grep -qs "SPEECH OUTPUT: 'Screen reader on" "$log"
}
wait_until 60 "word from Orca that it is on" orca_is_on || { cat "$work/orca.out"; exit 1; }
if grep -q "Speech Dispatcher service failed" "$log"; then
    echo "FAIL: Orca found no speech-dispatcher"; exit 1
fi

"$program" >"$work/program.log" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name "^Keldmark's Rating Calculator\$" |
    head -n 1) || { echo "FAIL: no window appeared"; cat "$work/program.log"; exit 1; }
# No window manager gives it the focus.
xdotool windowfocus --sync "$window"

python3 "$here/orca_road.py" "$log" "$out_dir/orca-transcript.txt" || {
    echo "FAIL: the road under Orca; transcript in $out_dir/orca-transcript.txt"
    cat "$work/program.log"; exit 1; }

wait_until 10 "end of the program after Finished" eval '! kill -0 "$app_pid" 2>/dev/null'
set +e
wait "$app_pid"
status=$?
set -e
app_pid=""
[ "$status" -eq 0 ] || { echo "FAIL: exit status $status"; exit 1; }
echo "ok: the road under Orca"
