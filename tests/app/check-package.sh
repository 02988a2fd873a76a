#!/usr/bin/env bash
# Builds the Debian package of a build tree and checks what it holds and what it depends on.
#   check-package.sh BUILD_DIR APP_ID VERSION hardened|plain
# "plain" is for the builds without Debian's hardening flags (the sanitizer build).
set -euo pipefail
build_dir="$1"
app_id="$2"
version="$3"
hardening="$4"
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
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
# Qt loads the X11 platform plugin at run time; the package that holds it here must be named.
xcb_plugin_package=$(dpkg-query -S '*/qt6/plugins/platforms/libqxcb.so' | cut -d: -f1)
for library in libqt6core6 libqt6gui6 libqt6widgets6 libc6 libstdc++6 "$xcb_plugin_package"; do
    grep -qxF -- "$library" <<<"$names" || fail "Depends does not name $library"
done
# Debian 12's qt6-qpa-plugins holds only a VNC plugin, which the program never loads.
grep -qxF qt6-qpa-plugins <<<"$names" && fail "Depends names qt6-qpa-plugins"

# The packaged program is a real executable and the packaged icons are real pictures.
dpkg-deb -x "$package" "$out/root"
file -b "$out/root/usr/bin/keldmark-rating" | grep -q '^ELF 64-bit LSB pie executable' || fail "program is not an executable"
for side in 32 48 64 128 256; do
    file -b "$out/root/usr/share/icons/hicolor/${side}x${side}/apps/$app_id.png" \
        | grep -q "PNG image data, $side x $side" || fail "${side}x${side} icon"
done
file -b "$out/root/usr/share/icons/hicolor/scalable/apps/$app_id.svg" | grep -q 'SVG' || fail "scalable icon"
desktop="$out/root/usr/share/applications/$app_id.desktop"
desktop-file-validate "$desktop" || fail "desktop entry"

# The menu starts what Exec= names and shows what Icon= names: both must come with the package.
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -n "$exec_name" ] && [ -x "$out/root/usr/bin/${exec_name#/usr/bin/}" ] || fail "Exec=$exec_name is not installed"
icon_name=$(sed -n 's/^Icon=//p' "$desktop")
icons=$(grep -xE "\./usr/share/icons/hicolor/[^/]+/apps/${icon_name//./\\.}\.(png|svg)" <<<"$contents" || true)
[ -n "$icon_name" ] && [ -n "$icons" ] || fail "Icon=$icon_name names no installed icon"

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

if [ "$hardening" = hardened ]; then
    # Control-flow protection is left out: Debian 12's C start files carry no CET marking, so no
    # program linked there has it.
    hardening-check --nocfprotection "$out/root/usr/bin/keldmark-rating" || fail "hardening-check"
fi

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
