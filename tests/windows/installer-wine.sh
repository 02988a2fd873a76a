#!/usr/bin/env bash
# The installer's round trip in a fresh Wine prefix on a private Xvfb server: a silent install for
# the current user; the Start-menu shortcut and the uninstall entry, with their name, version and
# icon; one rating from the keyboard with the installed program, and Escape; a silent uninstall;
# then nothing of the program may be left in the files, the Start menu or the registry.
#   installer-wine.sh SETUP_EXE PROBE_PLUGIN OUTPUT_DIR
set -euo pipefail
setup=$(realpath "$1") probe=$(realpath "$2") out_dir=$3
mkdir -p "$out_dir"
here=$(dirname "$0")
. "$here/wine-session.sh"
start_wine_session "$probe"

version=$(basename "$setup")
version=${version#keldmark-rating-}
version=${version%-win64-setup.exe}
entry='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\KeldmarkRatingCalculator'
fail() {
    echo "FAIL: $*"
    exit 1
}
# A value of the uninstall entry, as Apps & Features reads it.
entry_value() {
    sed -n "s/^ *$1 *REG_[A-Z_]* *//p" "$work/entry.txt"
}
windows_folder() {
    wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'
}
# What the prefix holds, so that the uninstall can be compared against it.
files_in_prefix() {
    (cd "$WINEPREFIX/drive_c" && find . | LC_ALL=C sort)
}
files_in_prefix >"$work/files-before.txt"

start=$(seconds)
wine "$setup" /S || fail "the silent install ended with status $?"
echo "silent install: $(elapsed "$start" "$(seconds)") s"

# Installed for the current user, into the folder Windows keeps for that.
folder="$(windows_folder LOCALAPPDATA)\\Programs\\$title"
installed=$(winepath -u "$folder")
[ -f "$installed/keldmark-rating.exe" ] || fail "nothing installed in $folder"
echo "installed into $folder: $(du -sb "$installed" | cut -f1) bytes"
tests=(
    "DisplayName=$title"
    "DisplayVersion=$version"
    "DisplayIcon=$folder\\keldmark-rating.exe,0"
    "InstallLocation=$folder"
    "UninstallString=\"$folder\\Uninstall.exe\""
    "QuietUninstallString=\"$folder\\Uninstall.exe\" /S"
)
wine reg query "$entry" 2>/dev/null | tr -d '\r' >"$work/entry.txt" || fail "no uninstall entry $entry"
echo "uninstall entry $entry:"
for test in "${tests[@]}"; do
    name=${test%%=*} expected=${test#*=}
    value=$(entry_value "$name")
    echo "  $name: $value"
    [ "$value" = "$expected" ] || fail "$name is \"$value\", not \"$expected\""
done
echo "  EstimatedSize: $(entry_value EstimatedSize)"
[ -f "$installed/Uninstall.exe" ] || fail "no uninstaller in $folder"
wrestool -l "$installed/keldmark-rating.exe" | grep -qF -- "--type=14 --name='MAINICON'" ||
    fail "the installed program, which gives the entry and the shortcut their icon, lacks MAINICON"

# The shortcut: its target and its icon, read from the shell link's own fields.
shortcut="$(winepath -u "$(windows_folder APPDATA)")/Microsoft/Windows/Start Menu/Programs/$title.lnk"
[ -f "$shortcut" ] || fail "no Start-menu shortcut \"$title\""
link=$(python3 - "$shortcut" <<'PYTHON'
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
)
echo "Start-menu shortcut \"$title\": $(tr '\n' ' ' <<<"$link")"
grep -qixF "target=$folder\\keldmark-rating.exe" <<<"$link" || fail "the shortcut does not start the program"
grep -qixF "icon=$folder\\keldmark-rating.exe,0" <<<"$link" || fail "the shortcut lacks the program's icon"

# The installed program: one rating from the keyboard, then Escape ends it with status 0.
program="$folder\\keldmark-rating.exe"
start_program "installed program"
rate_first_example
cp "$probe_output" "$out_dir/installed-result-page.txt"
escape_ends_it "on the result page"

start=$(seconds)
wine "$folder\\Uninstall.exe" /S || fail "the silent uninstall ended with status $?"
# The uninstaller runs on from a copy of itself in the temporary folder; this waits for every
# Windows process of the prefix to end.
wineserver -w
echo "silent uninstall: $(elapsed "$start" "$(seconds)") s"
# That copy is deleted when Windows next starts, as Wine's restart here does; then Wine writes the
# registry to its files.
wine wineboot --restart >/dev/null 2>&1
wineserver -w

files_in_prefix >"$work/files-after.txt"
left=() temporary=()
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
[ ! -e "$installed" ] || fail "$folder is still there"
[ ! -e "$shortcut" ] || fail "the Start-menu shortcut is still there"
if grep -il -e keldmark "$WINEPREFIX"/*.reg; then
    grep -i -B3 -e keldmark "$WINEPREFIX"/*.reg
    fail "the registry still names the program"
fi
echo "ok: installed, one rating, exit status 0, uninstalled without a trace"
