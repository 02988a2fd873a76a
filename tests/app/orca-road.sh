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
here=$(dirname "$0")
. "$here/session.sh"
in_private_dbus_session "$0" "$@"
program="$1" out_dir="$2"
mkdir -p "$out_dir"
begin_session
start_xvfb
start_accessibility_bus

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache"
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher" "$XDG_DATA_HOME/orca" "$XDG_CACHE_HOME" "$work/speech"
printf 'pcm.!default { type null }\n' >"$HOME/.asoundrc"
# The dummy voice stands in for a synthesizer: the transcript comes from Orca, not from the sound.
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<'EOF'
AudioOutputMethod "alsa"
AddModule "dummy" "sd_dummy" "dummy.conf"
DefaultModule dummy
EOF
speech-dispatcher --run-single --timeout 0 --log-dir "$work/speech" >"$work/speech.out" 2>&1 &
kill_at_exit $!
show_on_failure+=("$work/speech.out")
wait_until 15 test -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" ||
    fail "no speech-dispatcher socket within 15 s"

# Orca refuses to start beside another Orca of the same user: runs of this road from other
# checkouts on the machine take turns.
exec 9>"${TMPDIR:-/tmp}/keldmark-rating-orca-road.$(id -u).lock"
flock -w 240 9 || fail "another road under Orca held the lock for 240 s"
other_orca() { pgrep -u "$(id -u)" -x orca >/dev/null; }
# One that a road before this one ended may still be shutting down; a screen reader of the user's
# own is never replaced.
if other_orca && ! wait_until 30 eval '! other_orca'; then
    echo "SKIP: another Orca of this user is running"
    exit 77
fi

log="$out_dir/orca-debug.log"
rm -f "$log"
# Orca's own place for a user's additions. It writes its debug log without flushing, and the road
# reads the log as it goes.
cat >"$XDG_DATA_HOME/orca/orca-customizations.py" <<'EOF'
import orca.debug
orca.debug.debugFile.reconfigure(line_buffering=True)
EOF
orca --debug-file "$log" >"$work/orca.out" 2>&1 &
orca_pid=$!
# Orca takes a moment to shut down; the next road must not find it, so it ends before the lock goes.
at_exit "kill $orca_pid; wait_until 30 eval '! kill -0 $orca_pid'"
show_on_failure+=("$work/orca.out")
orca_is_on() {
    kill -0 "$orca_pid" 2>/dev/null || fail "Orca ended"
    grep -qs "SPEECH OUTPUT: 'Screen reader on" "$log"
}
wait_until 60 orca_is_on || fail "no word from Orca within 60 s that it is on"
! grep -q "Speech Dispatcher service failed" "$log" || fail "Orca found no speech-dispatcher"

show_on_failure+=("$work/program.log")
start_program 20 "$program"
# No window manager gives it the focus.
xdotool windowfocus --sync "$window"

# Orca's wording differs between its releases; the road checks each one's own.
# Orca 43 prints "43.1", Orca 48 its name first.
orca_release=$(orca --version | grep -oE '[0-9]+' | head -n 1)
[ -n "$orca_release" ] || fail "no release number from orca --version"
python3 "$here/orca_road.py" "$log" "$out_dir/orca-transcript.txt" "$orca_release" ||
    fail "the road under Orca; transcript in $out_dir/orca-transcript.txt"

wait_for_exit "$app_pid" 10 "the program after Finished"
[ "$exit_status" -eq 0 ] || fail "exit status $exit_status"
echo "ok: the road under Orca"
