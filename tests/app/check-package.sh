#!/usr/bin/env bash
# Builds the Debian package of a build tree and checks what it holds and what it depends on.
set -euo pipefail
build_dir="$1"
app_id="$2"
version="$3"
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
for library in libqt6core6 libqt6gui6 libqt6widgets6 libc6 libstdc++6 qt6-qpa-plugins; do
    grep -qxF -- "$library" <<<"$names" || fail "Depends does not name $library"
done

# The packaged program is a real executable and the packaged icons are real pictures.
dpkg-deb -x "$package" "$out/root"
file -b "$out/root/usr/bin/keldmark-rating" | grep -q '^ELF 64-bit LSB pie executable' || fail "program is not an executable"
for side in 32 48 64 128 256; do
    file -b "$out/root/usr/share/icons/hicolor/${side}x${side}/apps/$app_id.png" \
        | grep -q "PNG image data, $side x $side" || fail "${side}x${side} icon"
done
file -b "$out/root/usr/share/icons/hicolor/scalable/apps/$app_id.svg" | grep -q 'SVG' || fail "scalable icon"
desktop-file-validate "$out/root/usr/share/applications/$app_id.desktop" || fail "desktop entry"

# Debian's own review: no error and no warning.
lintian --fail-on error,warning "$package" 2>"$out/lintian.err" || fail "lintian"
grep -v 'running with root privileges' "$out/lintian.err" || true

[ "$failures" -eq 0 ] && echo "ok: $package"
exit "$failures"
