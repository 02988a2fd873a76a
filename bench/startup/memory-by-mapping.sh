#!/bin/bash
# Where two programs' resident memory differs: each is started on a private Xvfb, its memory map
# is read once its window is up and settled, and the resident kilobytes of every mapped file (and
# of the heap, the stacks, the anonymous memory and the X server's shared image) are printed side
# by side, the largest difference first, with the minor page faults and the peak so far.
#
#   bench/startup/memory-by-mapping.sh [--settle SECONDS] PROGRAM FLOOR_PROGRAM
set -euo pipefail

settle=1.5
if [[ ${1:-} == --settle ]]; then
    settle=$2
    shift 2
fi
if (($# != 2)); then
    echo "usage: $0 [--settle SECONDS] PROGRAM FLOOR_PROGRAM" >&2
    exit 2
fi

work=$(mktemp -d)
xvfb=
cleanup() {
    [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# -displayfd hands back a free display number once the server listens.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.05
done
[[ -s $work/display ]] || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=:$(<"$work/display")
export DISPLAY
unset WAYLAND_DISPLAY XDG_CURRENT_DESKTOP QT_QPA_PLATFORMTHEME

snapshot() { # PROGRAM OUT
    "$1" >/dev/null 2>&1 &
    local pid=$!
    sleep "$settle"
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "$1 ended before its memory was read" >&2
        exit 1
    fi
    # Per mapping: its name without the folder, and its resident kilobytes.
    awk '/^[0-9a-f]+-[0-9a-f]+ / { name = NF >= 6 ? $6 : "[anonymous]"; sub(/.*\//, "", name) }
         /^Rss:/ { rss[name] += $2 }
         END { for (n in rss) print n, rss[n] }' "/proc/$pid/smaps" >"$2"
    awk '{ print "minor-faults", $10 }' "/proc/$pid/stat" >"$2.totals"
    awk '/^VmHWM:/ { print "peak-so-far", $2 } /^VmRSS:/ { print "resident", $2 }' \
        "/proc/$pid/status" >>"$2.totals"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

snapshot "$1" "$work/program"
snapshot "$2" "$work/floor"

# The programs' own files differ in name; each is shown as "(own-program)".
own1=$(basename "$1")
own2=$(basename "$2")
printf '%-40s %10s %10s %10s\n' "resident KiB" program floor difference
awk -v own1="$own1" -v own2="$own2" '
    FNR == 1 { file++ }
    { name = $1; if ((file == 1 && name == own1) || (file == 2 && name == own2)) name = "(own-program)"
      kib[name, file] += $2; names[name] = 1 }
    END { for (n in names) printf "%-40s %10d %10d %10d\n", n, kib[n, 1], kib[n, 2], kib[n, 1] - kib[n, 2] }
' "$work/program" "$work/floor" | sort -k4,4nr -k1,1 | awk '$4 != 0'
join "$work/program.totals" "$work/floor.totals" |
    awk '{ printf "%-40s %10d %10d %10d\n", $1 (($1 == "minor-faults") ? "" : " KiB"), $2, $3, $2 - $3 }'
