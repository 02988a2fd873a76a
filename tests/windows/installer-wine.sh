#!/usr/bin/env bash
# The installer's round trips in a fresh Wine prefix on a private Xvfb server, first for the current
# user, then for every user (/AllUsers; Wine's user is an administrator, so nothing asks): a silent
# install; the installed files against those of the zip beside the installer; the Start-menu
# shortcut and the uninstall entry, with their name, version and icon; in the first, one rating
# from the keyboard with the installed program, and Escape; a silent uninstall; then nothing of the
# program may be left in the files, the Start menu or the registry.
#   installer-wine.sh SETUP_EXE PROBE_PLUGIN OUTPUT_DIR
set -euo pipefail
setup=$(realpath "$1") probe=$(realpath "$2") out_dir=$3
mkdir -p "$out_dir"
. "$(dirname "$0")/wine-session.sh"
start_wine_session "$probe"

zip=${setup%-setup.exe}.zip
[ -f "$zip" ] || fail "no zip beside the installer: $zip"
version=$(basename "$setup")
version=${version#keldmark-rating-}
version=${version%-win64-setup.exe}
windows_folder() {
    wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'
}
# What the prefix holds, so that the uninstall can be compared against it.
files_in_prefix() {
    (cd "$WINEPREFIX/drive_c" && find . | LC_ALL=C sort)
}
# The target and the icon of a shell link, read from its own fields.
read_shortcut() {
    python3 - "$1" <<'PYTHON'
import struct, sys
data = open(sys.argv[1], "rb").read()
flags, = struct.unpack_from("<I", data, 0x14)
icon_index, = struct.unpack_from("<i", data, 0x38)
offset = 0x4C
if flags & 0x1:                                  # an item list of the target
    offset += 2 + struct.unpack_from("<H", data, offset)[0]
target = ""
if flags & 0x2:                                  # the target's path
    size, _, link_flags, _, base = struct.unpack_from("<IIIII", data, offset)
    if link_flags & 0x1:
        target = data[offset + base:data.index(b"\0", offset + base)].decode("cp1252")
    offset += size
strings = {}
for bit, name in ((0x4, "name"), (0x8, "relative path"), (0x10, "working folder"),
                  (0x20, "arguments"), (0x40, "icon")):
    if flags & bit:
        count, = struct.unpack_from("<H", data, offset)
        width = 2 if flags & 0x80 else 1
        raw = data[offset + 2:offset + 2 + count * width]
        strings[name] = raw.decode("utf-16-le" if width == 2 else "cp1252").rstrip("\0")
        offset += 2 + count * width
print(f"target={target}")
print(f"icon={strings.get('icon', '')},{icon_index}")
PYTHON
}

# round_trip OPTION ROOT PROGRAMS PROFILE RUN: the install with OPTION, the uninstall entry under
# the registry ROOT, the program in a folder of the Windows folder PROGRAMS and the shortcut in the
# Start menu of the Windows folder PROFILE; RUN says whether to do a rating with the program.
round_trip() {
    local option=$1 root=$2 folder="$3\\$KRC_TITLE" start
    local entry="$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KeldmarkRatingCalculator"
    local shortcut
    shortcut="$(winepath -u "$4")/Microsoft/Windows/Start Menu/Programs/$KRC_TITLE.lnk"
    echo "== install ${option:-for the current user}"
    files_in_prefix >"$work/files-before.txt"
    start=$(seconds)
    wine "$setup" /S $option || fail "the silent install ended with status $?"
    echo "silent install: $(elapsed "$start" "$(seconds)") s"

    local installed
    installed=$(winepath -u "$folder")
    [ -f "$installed/keldmark-rating.exe" ] || fail "nothing installed in $folder"
    echo "installed into $folder: $(du -sb "$installed" | cut -f1) bytes"
    local tests=(
        "DisplayName=$KRC_TITLE"
        "DisplayVersion=$version"
        "DisplayIcon=$folder\\keldmark-rating.exe,0"
        "InstallLocation=$folder"
        "UninstallString=\"$folder\\Uninstall.exe\""
        "QuietUninstallString=\"$folder\\Uninstall.exe\" /S"
    )
    wine reg query "$entry" 2>/dev/null | tr -d '\r' >"$work/entry.txt" || fail "no uninstall entry $entry"
    echo "uninstall entry $entry:"
    local test name expected value
    for test in "${tests[@]}" EstimatedSize; do
        name=${test%%=*} expected=${test#*=}
        value=$(sed -n "s/^ *$name *REG_[A-Z_]* *//p" "$work/entry.txt")
        echo "  $name: $value"
        [ "$name" = EstimatedSize ] || [ "$value" = "$expected" ] ||
            fail "$name is \"$value\", not \"$expected\""
    done
    [ -f "$installed/Uninstall.exe" ] || fail "no uninstaller in $folder"
    # The same files as the zip beside the installer, the read-me and the licence texts among them.
    local difference
    difference=$(diff <(unzip -Z1 "$zip" | grep -v '/$' | cut -d/ -f2- | LC_ALL=C sort) \
        <(cd "$installed" && find . -type f ! -name Uninstall.exe | cut -c3- | LC_ALL=C sort)) ||
        fail "the installed files differ from those of $zip:"$'\n'"$difference"
    grep -qF -- "--type=14 --name='MAINICON'" <<<"$(wrestool -l "$installed/keldmark-rating.exe")" ||
        fail "the installed program, which gives the entry and the shortcut their icon, lacks MAINICON"

    [ -f "$shortcut" ] || fail "no Start-menu shortcut \"$KRC_TITLE\" in $shortcut"
    local link
    link=$(read_shortcut "$shortcut")
    echo "Start-menu shortcut \"$KRC_TITLE\": $(tr '\n' ' ' <<<"$link")"
    grep -qixF "target=$folder\\keldmark-rating.exe" <<<"$link" || fail "the shortcut does not start the program"
    grep -qixF "icon=$folder\\keldmark-rating.exe,0" <<<"$link" || fail "the shortcut lacks the program's icon"

    if [ "$5" = run ]; then
        # One rating from the keyboard, then Escape ends the program with status 0.
        program="$folder\\keldmark-rating.exe"
        start_wine_program "installed program"
        rate_first_example
        cp "$probe_output" "$out_dir/installed-result-page.txt"
        escape_ends_it "on the result page"
    fi

    start=$(seconds)
    wine "$folder\\Uninstall.exe" /S || fail "the silent uninstall ended with status $?"
    # The uninstaller runs on from a copy of itself in the temporary folder; this waits for every
    # Windows process of the prefix to end.
    wineserver -w
    echo "silent uninstall: $(elapsed "$start" "$(seconds)") s"
    # That copy is deleted when Windows next starts, as Wine's restart here does; then Wine writes
    # the registry to its files.
    wine wineboot --restart >/dev/null 2>&1
    wineserver -w

    files_in_prefix >"$work/files-after.txt"
    local left=() temporary=() path
    while IFS= read -r path; do
        # The empty folder that copy ran in (~nsuN.tmp) stays.
        if [[ $path == ./users/*/Temp/* ]] && [ -d "$WINEPREFIX/drive_c/$path" ] &&
            [ -z "$(find "$WINEPREFIX/drive_c/$path" -type f)" ]; then
            temporary+=("$path")
        else
            left+=("$path")
        fi
    done < <(LC_ALL=C comm -13 "$work/files-before.txt" "$work/files-after.txt")
    [ ${#left[@]} -eq 0 ] || fail "the uninstall left these behind: ${left[*]}"
    [ ${#temporary[@]} -eq 0 ] || echo "empty in the temporary folder: ${temporary[*]}"
    if grep -il -e keldmark "$WINEPREFIX"/*.reg; then
        grep -i -B3 -e keldmark "$WINEPREFIX"/*.reg
        fail "the registry still names the program"
    fi
    echo "uninstalled without a trace"
}

round_trip "" HKCU "$(windows_folder LOCALAPPDATA)\\Programs" "$(windows_folder APPDATA)" run
round_trip /AllUsers HKLM "$(windows_folder ProgramFiles)" "$(windows_folder ProgramData)" no
echo "ok: installed and uninstalled for the current user and for everyone; one rating, exit status 0"
