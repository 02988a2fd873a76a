#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. Takes no arguments, as the program
# takes none.
set -euo pipefail
cd "$(dirname "$0")/.."
. resources/app-info.env

# The program's own line and exit status where no display opens (app/NoDisplayGuard.cpp).
no_display() {
    echo "No graphical display could be opened." >&2
    exit 0
}

# Whether an X server listens where DISPLAY points: what xdpyinfo tells until x11-utils is there,
# short of whether the server lets us in. Perl is in every Debian system (perl-base).
x_server_listens() {
    perl -MIO::Socket::UNIX -MIO::Socket::IP -e '
        my ($host, $number) = $ARGV[0] =~ /^(.*):(\d+)(?:\.\d+)?$/ or exit 1;
        if ($host eq "" || $host eq "unix") {
            # On Linux a server may listen on an abstract socket, a socket file or both.
            for my $peer ("\0/tmp/.X11-unix/X$number", "/tmp/.X11-unix/X$number") {
                exit 0 if IO::Socket::UNIX->new(Peer => $peer);
            }
            exit 1;
        }
        $host =~ s/^\[(.*)\]$/$1/;
        exit(IO::Socket::IP->new(PeerHost => $host, PeerPort => 6000 + $number, Timeout => 5)
            ? 0 : 1);
    ' "$DISPLAY"
}

display_answers() {
    [ -n "${DISPLAY:-}" ] || return 1
    if command -v xdpyinfo >/dev/null; then
        xdpyinfo >/dev/null 2>&1
    else
        x_server_listens
    fi
}

# Checked before anything is installed or built, so that a machine without a display learns it at
# once.
display_answers || no_display
tools/setup.sh
# A server that listens may still turn us away, and the toolkit would abort at start-up.
xdpyinfo >/dev/null 2>&1 || no_display
cmake --preset default >/dev/null
cmake --build --preset default --target keldmark-rating
if [ -n "${XDG_RUNTIME_DIR:-}" ]; then
    exec build/app/keldmark-rating
fi
# Without a desktop session (as root in a console or a container) nobody has made the runtime
# folder, and Qt warns on every start. The program keeps nothing there: a private one for this run,
# removed once the program has ended.
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
# In the background, so that a signal to this script can be passed on; a command started so would
# ignore Ctrl+C, which is given back its usual effect.
env --default-signal=INT,QUIT build/app/keldmark-rating &
program=$!
trap 'kill -TERM "$program" 2>/dev/null || true' TERM HUP
trap 'kill -INT "$program" 2>/dev/null || true' INT
# A wait that a signal cut short ends with the program still there: wait again.
while :; do
    status=0
    wait "$program" || status=$?
    [ "$status" -ne 127 ] && kill -0 "$program" 2>/dev/null || break
done
exit "$status"
