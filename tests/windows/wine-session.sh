# Sourced by the scripts that run the Windows program under Wine as a user would: a new Wine prefix
# on a private Xvfb server, the program started and its window waited for, what the window tells a
# screen reader read through the probe plugin (krcprobe.dll), real X key events, and the exit.
#   start_wine_session PROBE_PLUGIN|"" [SCREEN_SIZE]; then set $program, the program's Windows path.
. "$(dirname "${BASH_SOURCE[0]}")/../app/session.sh"

seconds() { echo "$EPOCHREALTIME"; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }

# Wine adds to its own fonts every font in the folders that the host's fontconfig reads, whatever
# fontconfig's rules leave out. A Windows system has no Liberation Sans: the session reads the
# host's font folders but those that hold it, and the window takes the face it carries.
without_liberation_sans() {
    local dir conf=$work/fonts.conf
    {
        echo "<fontconfig><cachedir>$work/fontconfig-cache</cachedir>"
        comm -23 <(fc-list -f '%{file}\n' | xargs -r -d '\n' dirname | sort -u) \
            <(fc-list -f '%{file}\n' 'Liberation Sans' | xargs -r -d '\n' dirname | sort -u) |
            while IFS= read -r dir; do echo "<dir>$dir</dir>"; done
        echo "</fontconfig>"
    } >"$conf"
    export FONTCONFIG_FILE=$conf
    [ -z "$(fc-list 'Liberation Sans')" ] || fail "the Wine session's fonts still hold Liberation Sans"
}

start_wine_session() {
    local probe=$1
    begin_session
    start_xvfb "${2:-1024x768}"
    # Nothing from the build may help the program find its DLLs and plugins. Wine hands Qt's
    # variables to Windows programs only under a WINE prefix.
    local name
    while IFS='=' read -r name _; do
        unset "$name"
    done < <(env | grep -E '^(WINE)?QT_[A-Za-z0-9_]*=')
    unset WINEPATH
    # No Mono and no Gecko, which would ask to be installed; no menu builder, which would copy
    # Start-menu shortcuts into the host's desktop menus.
    export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    without_liberation_sans
    at_exit "wineserver -k"

    # The time each window is mapped, from the X server's own notices: xdotool's --sync looks
    # only every half second, and a faster poll would slow the start it measures.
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

    local start
    start=$(seconds)
    wine wineboot --init >"$work/wineboot.log" 2>&1
    echo "new Wine prefix: $(elapsed "$start" "$(seconds)") s"
    # The probe, outside the program's folder, is the one thing added to what is installed.
    mkdir -p "$work/probe/generic"
    if [ -n "$probe" ]; then cp "$probe" "$work/probe/generic/"; fi
    probe_output="$work/probe.txt"
    probe_layout="$work/layout.txt"
    show_on_failure+=("$work/program.log")
}

# Starts the program under Wine with the probe plugin, as WHAT, and waits for its window; prints how
# long that took.
start_wine_program() {
    local start
    rm -f "$probe_output" "$probe_layout"
    start=$(seconds)
    WINEQT_PLUGIN_PATH="Z:$work/probe" WINEQT_QPA_GENERIC_PLUGINS=krcprobe \
        KRC_PROBE_OUTPUT="Z:$probe_output" KRC_PROBE_LAYOUT="Z:$probe_layout" \
        wine "$program" >"$work/program.log" 2>&1 &
    app_pid=$!
    kill_at_exit "$app_pid"
    wait_for_window "$KRC_TITLE" 60 "$1"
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
        [ "$tenths" -gt 0 ] || fail "the window never showed \"$missing\"; it shows:"$'\n'"$(
            cat "$probe_output" 2>/dev/null || echo "(nothing: the probe wrote no file)")"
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

# A number's digits as keys: 12 is 1 2.
digit_keys() {
    local i
    for ((i = 0; i < ${#1}; i++)); do printf '%s ' "${1:i:1}"; done
}

# From the welcome page to the result page from the keyboard, with the first worked example.
# shellcheck disable=SC2046 # the digits are split into one key a word on purpose
rate_first_example() {
    worked_example "regular unit graded B"
    if [ "${example[breaches]}" -ne 0 ] || [ "${example[jumpships]}" != yes ]; then
        fail "the road types no breaches and ticks the JumpShips box"
    fi
    local number="Numeric Representation: ${example[total]}"
    local letter="Keldmark's Rating: ${example[grade]}"
    shows "Client: $KRC_TITLE"
    key Return                          # welcome: Next
    shows "Client: Quality Value"
    # Past Back and Cancel to the quality list, where the first Down chooses the first item.
    key Tab Tab Tab $(printf 'Down %.0s' $(seq 0 "${example[quality]}"))
    key Return                          # Next; the command field takes the focus
    shows "Client: Command Value"
    key $(digit_keys "${example[command]}") Return
    shows "Client: Combat Record Value"
    key $(digit_keys "${example[successes]}") Tab $(digit_keys "${example[failures]}") Return
    shows "Client: Transportation Value"
    key space Tab $(digit_keys "${example[dropship]}") Return   # JumpShips, DropShip capacity
    shows "Client: Technology Value"
    key $(digit_keys "${example[technology]}") Return
    shows "Client: Support Value"
    key $(digit_keys "${example[support]}") Return   # Next computes the rating
    shows "Client: Final Keldmark's Rating" "StaticText: $number" "StaticText: $letter"
    echo "result page: $number, $letter"
}
