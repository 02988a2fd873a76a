#!/usr/bin/env bash
# Builds the Debian package of a build tree and checks what it holds and what it depends on.
#   check-package.sh BUILD_DIR APP_ID VERSION hardened|plain
# "plain" is for the builds without Debian's hardening flags (the sanitizer build).
set -euo pipefail
build_dir="$1"
app_id="$2"
version="$3"
hardening="$4"
here=$(dirname "$0")
. "$here/../../resources/app-info.env"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log"; exit 1; }
package=$(find "$out" -maxdepth 1 -name '*.deb')
[ "$(printf '%s\n' "$package" | wc -l)" -eq 1 ] && [ -n "$package" ] || { echo "FAIL: no single .deb in $out"; exit 1; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

contents=$(dpkg-deb -c "$package" | awk '{print $NF}')
expected=(
    ./usr/bin/keldmark-rating
    "./usr/share/applications/$app_id.desktop"
    "./usr/share/metainfo/$app_id.metainfo.xml"
    "./usr/share/icons/hicolor/scalable/apps/$app_id.svg"
    ./usr/share/doc/keldmark-rating/copyright
    ./usr/share/doc/keldmark-rating/changelog.gz
    ./usr/share/man/man1/keldmark-rating.1.gz
)
for side in 32 48 64 128 256; do
    expected+=("./usr/share/icons/hicolor/${side}x${side}/apps/$app_id.png")
done
for file in "${expected[@]}"; do
    grep -qx -- "$file" <<<"$contents" || fail "$file is missing"
done

[ "$(dpkg-deb -f "$package" Package)" = keldmark-rating ] || fail "package name"
[ "$(dpkg-deb -f "$package" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$package" Version)"
depends=$(dpkg-deb -f "$package" Depends)
echo "Depends: $depends"
# One line for each package named, with its alternatives: "name (relation)" or "name".
alternatives=$(sed 's/, */\n/g; s/ *| */\n/g' <<<"$depends")
names=$(sed 's/ *([^)]*)//' <<<"$alternatives")
# The packages that hold the program's libraries here, by this release's names: Debian 13's 64-bit
# time_t transition renamed some (libqt6core6 to libqt6core6t64). Qt loads the X11 platform plugin
# at run time, so no link names it: its package must be named too.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for file in "$multiarch/libQt6Core.so.6" "$multiarch/libQt6Gui.so.6" "$multiarch/libQt6Widgets.so.6" \
    "$multiarch/libc.so.6" "$multiarch/libstdc++.so.6" qt6/plugins/platforms/libqxcb.so; do
    owner=$(dpkg-query -S "*/$file" | cut -d: -f1 | sort -u)
    [ "$(wc -w <<<"$owner")" -eq 1 ] || { fail "not one package holds $file: $owner"; continue; }
    grep -qxF -- "$owner" <<<"$names" || fail "Depends does not name $owner, which holds $file"
done
# The window is laid out in Liberation Sans (controls/WindowFont.cpp): a package that holds it here
# must be named, with no version relation that the installed one fails.
font_ok=
while read -r font_file; do
    font_package=$(dpkg-query -S "$font_file" 2>/dev/null | cut -d: -f1) || continue
    installed=$(dpkg-query -W -f '${Version}' "$font_package")
    while read -r name relation required; do
        [ "$name" = "$font_package" ] || continue
        if [ -z "$relation" ] || dpkg --compare-versions "$installed" "${relation#(}" "${required%)}"; then
            font_ok="$font_package $installed"
        fi
    done <<<"$alternatives"
done < <(fc-list -f '%{file}\n' ':family=Liberation Sans:style=Regular')
[ -n "$font_ok" ] && echo "the window's font: $font_ok" ||
    fail "Depends names no installed package of Liberation Sans, the window's font"
# The copy the program carries for systems without it stays inside the program: the package
# installs no font file of its own beside Debian's.
font_files=$(grep -iE '\.(ttf|otf|ttc|pfb|woff2?)$' <<<"$contents" || true)
[ -z "$font_files" ] || fail "the package installs font files: $font_files"
# Debian 12's qt6-qpa-plugins holds only a VNC plugin, which the program never loads.
grep -qxF qt6-qpa-plugins <<<"$names" && fail "Depends names qt6-qpa-plugins"

dpkg-deb -x "$package" "$out/root"
grep -qF 'SIL OPEN FONT LICENSE Version 1.1' "$out/root/usr/share/doc/keldmark-rating/copyright" ||
    fail "the copyright file lacks the licence of the Liberation Sans inside the program"

# The relations as a whole. Depends is what dpkg-shlibdeps finds in the packaged program, as CPack
# runs it, plus the X11 plugin's package where no link names it and the font; nothing else.
# qt6-wayland is only suggested: a Wayland desktop serves the program through XWayland without
# it, and apt installs what is recommended.
cp -a "$out/root" "$out/shlibdeps"
mkdir "$out/shlibdeps/DEBIAN" "$out/shlibdeps/debian"
: >"$out/shlibdeps/debian/control"
found=$(cd "$out/shlibdeps" && dpkg-shlibdeps --ignore-missing-info -O \
    "$out/shlibdeps/usr/bin/keldmark-rating") ||
    fail "dpkg-shlibdeps"
found=${found#shlibs:Depends=}
echo "dpkg-shlibdeps: $found"
# The items of a relation field, one a line, and the package names in them.
items() { sed 's/, */\n/g' <<<"$1" | sed '/^$/d'; }
names_in() { sed 's/, */\n/g; s/ *| */\n/g; s/ *([^)]*)//g' <<<"$1"; }
plugin_package=$(dpkg-query -S "*/qt6/plugins/platforms/libqxcb.so" | cut -d: -f1 | sort -u)
while read -r item; do
    grep -qxF -- "$item" <<<"$(items "$depends")" ||
        fail "Depends lacks $item, which dpkg-shlibdeps finds"
done < <(items "$found")
while read -r item; do
    grep -qxF -- "$item" <<<"$(items "$found")" && continue
    [ "$item" = "$plugin_package" ] && continue
    names_in "$item" | grep -qxF -- "${font_ok%% *}" && continue
    fail "Depends names $item, which is neither dpkg-shlibdeps's nor the X11 plugin's nor the font"
done < <(items "$depends")
for field in Pre-Depends Depends Recommends Suggests; do
    value=$(dpkg-deb -f "$package" "$field")
    [ "$field" = Depends ] || echo "$field: ${value:-none}"
    if names_in "$value" | grep -qxF qt6-wayland; then
        [ "$field" = Suggests ] || fail "$field names qt6-wayland, which is only to be suggested"
    elif [ "$field" = Suggests ]; then
        fail "Suggests does not name qt6-wayland"
    fi
done

# The packaged program is a real executable and the packaged icons are real pictures.
file -b "$out/root/usr/bin/keldmark-rating" | grep -q '^ELF 64-bit LSB pie executable' || fail "program is not an executable"
for side in 32 48 64 128 256; do
    file -b "$out/root/usr/share/icons/hicolor/${side}x${side}/apps/$app_id.png" \
        | grep -q "PNG image data, $side x $side" || fail "${side}x${side} icon"
done
file -b "$out/root/usr/share/icons/hicolor/scalable/apps/$app_id.svg" | grep -q 'SVG' || fail "scalable icon"
desktop="$out/root/usr/share/applications/$app_id.desktop"
desktop-file-validate "$desktop" || fail "desktop entry"
# The value of a key of the main group of the desktop entry.
entry() {
    awk -v key="$1" '/^\[/ { main = $0 == "[Desktop Entry]" }
        main && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }' "$desktop"
}
[ "$(entry Type)" = Application ] || fail "Type=$(entry Type), not Application"
[ "$(entry Terminal)" = false ] || fail "Terminal=$(entry Terminal): the menu would start it in a terminal"
# The menu's category is the one of the package's section.
section=$(dpkg-deb -f "$package" Section)
case "$section" in
utils) menu=Utility ;;
games) menu=Game ;;
education) menu=Education ;;
graphics) menu=Graphics ;;
science | math) menu=Science ;;
*) menu= ; fail "no menu category is known for the section $section" ;;
esac
main_categories=$(tr ';' '\n' <<<"$(entry Categories)" | grep -xE \
    'AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility' || true)
[ -z "$menu" ] || [ "$main_categories" = "$menu" ] ||
    fail "Categories=$(entry Categories) in section $section: its one main category must be $menu"

# The menu starts what Exec= names and shows what Icon= names: both must come with the package.
exec_name=$(entry Exec | cut -d' ' -f1)
[ -n "$exec_name" ] && [ -x "$out/root/usr/bin/${exec_name#/usr/bin/}" ] || fail "Exec=$exec_name is not installed"
icon_name=$(entry Icon)
icons=$(grep -xE "\./usr/share/icons/hicolor/[^/]+/apps/${icon_name//./\\.}\.(png|svg)" <<<"$contents" || true)
[ -n "$icon_name" ] && [ -n "$icons" ] || fail "Icon=$icon_name names no installed icon"
# The desktop ties the window to its entry (its icon, its name in the task bar) by the class that
# the program gives its window, read here from the window of the packaged program on an X server.
window_class=$(
    . "$here/session.sh"
    begin_session
    start_xvfb >&2
    show_on_failure+=("$work/program.log")
    start_program 30 "$out/root/usr/bin/keldmark-rating" >&2
    xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p'
) || fail "the packaged program's window: $window_class"
[ -n "$window_class" ] && [ "$(entry StartupWMClass)" = "$window_class" ] ||
    fail "StartupWMClass=$(entry StartupWMClass), but the window's class is $window_class"

# Every file that carries the version carries the project's.
metainfo_version=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' \
    "$out/root/usr/share/metainfo/$app_id.metainfo.xml")
[ "$metainfo_version" = "$version" ] || fail "AppStream release $metainfo_version"
manual_version=$(zcat "$out/root/usr/share/man/man1/keldmark-rating.1.gz" |
    sed -n 's/^\.TH .*"keldmark-rating \([^"]*\)".*/\1/p')
[ "$manual_version" = "$version" ] || fail "manual page version $manual_version"
changelog_version=$(zcat "$out/root/usr/share/doc/keldmark-rating/changelog.gz" |
    sed -n '1s/^keldmark-rating (\([^)]*\)).*/\1/p')
[ "$changelog_version" = "$version" ] || fail "changelog version $changelog_version"

# No library path: the packaged and the installed program find their libraries where the system
# keeps them, and the build tree's names no empty entry, which would search the current folder.
library_paths() { readelf -d "$1" | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]$/\1 \2/p'; }
cmake --install "$build_dir" --prefix "$out/installed" >"$out/install.log" 2>&1 ||
    fail "cmake --install: $(cat "$out/install.log")"
for program in "$out/root/usr/bin/keldmark-rating" "$out/installed/bin/keldmark-rating"; do
    paths=$(library_paths "$program")
    [ -z "$paths" ] || fail "${program#"$out"/} carries $paths"
done
while read -r tag paths; do
    case ":$paths:" in
    *::*) fail "the build tree's program has an empty entry in its $tag [$paths]" ;;
    esac
done < <(library_paths "$build_dir/app/keldmark-rating")

# Qt's private symbols change with every Qt release, and the package's Depends cannot follow them.
private_symbols=$(objdump -T "$out/root/usr/bin/keldmark-rating" | awk '/Qt_6_PRIVATE_API/ {print $NF}')
[ -z "$private_symbols" ] || fail "the program links Qt's private symbols: $(tr '\n' ' ' <<<"$private_symbols")"

if [ "$hardening" = hardened ]; then
    # Control-flow protection is left out: Debian 12's C start files carry no CET marking, so no
    # program linked there has it. Branch protection is AArch64's, which hardening-check 2.25
    # (Debian 13) asks of every architecture; earlier ones do not know the option.
    hardening_options=(--nocfprotection)
    hardening_help=$(hardening-check --help 2>&1 || true)
    if [ "$(dpkg-architecture -qDEB_HOST_ARCH)" != arm64 ] &&
        grep -q -- --nobranchprotection <<<"$hardening_help"; then
        hardening_options+=(--nobranchprotection)
    fi
    hardening-check "${hardening_options[@]}" "$out/root/usr/bin/keldmark-rating" || fail "hardening-check"
fi

# lintian validates the AppStream metadata of the package and says only whether it passed; the
# package overrides that, as the project has no homepage to name, so it is checked here with only
# that complaint let through.
"$here/validate-metainfo.sh" validate-tree "$out/root" || fail "AppStream metadata"

# Debian's own review: no error and no warning, and none of its notes on hardening.
lintian --display-info --fail-on error,warning "$package" >"$out/lintian.out" 2>"$out/lintian.err" ||
    fail "lintian"
grep -v 'running with root privileges' "$out/lintian.err" || true
cat "$out/lintian.out"
if [ "$hardening" = hardened ] && grep -q 'hardening-' "$out/lintian.out"; then
    fail "lintian's hardening notes"
fi

[ "$failures" -eq 0 ] && echo "ok: $package"
exit "$failures"
