#!/usr/bin/env bash
# Builds the release of the checked-out commit a second time, from a clone in another folder, and
# compares the artefacts byte for byte with those of the first build.
#   tools/check-reproducible.sh           the Debian package and the Linux executable
#   tools/check-reproducible.sh windows [CMAKE_OPTION...]
#                                         the zip and the Windows executable (tools/windows.sh runs
#                                         it, with the options it configures with)
# The first build is the checkout's own (build/ or build-windows/) when the working tree is clean,
# as in CI, where tools/test.sh and tools/windows.sh have just made it; otherwise a first clone.
set -euo pipefail
cd "$(dirname "$0")/.."
checkout=$PWD
target=${1:-linux}
configure_options=("${@:2}")
start=$SECONDS

. tests/app/session.sh
begin_session

case "$target" in
linux)
    preset=default build_dir=build
    targets=(keldmark-rating package_documents)
    ;;
windows)
    preset=windows build_dir=build-windows
    targets=(keldmark-rating)
    [ -n "${KRC_QT_WINDOWS:-}" ] || fail "KRC_QT_WINDOWS names no Qt for Windows"
    ;;
*)
    echo "usage: $0 [linux|windows]" >&2
    exit 2
    ;;
esac
commit=$(git rev-parse HEAD)

# Builds the release in SOURCE/$build_dir and copies its artefacts to OUT.
build_release() {
    local source="$1" out="$2"
    mkdir -p "$out"
    (
        cd "$source"
        cmake --preset "$preset" "${configure_options[@]}" >"$out/configure.log"
        nice -n 5 cmake --build --preset "$preset" --target "${targets[@]}" >"$out/build.log" ||
            { tail -n 30 "$out/build.log"; exit 1; }
        if [ "$target" = linux ]; then
            cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$out/package" >"$out/cpack.log" 2>&1
            cp "$build_dir/app/keldmark-rating" "$out/"
        else
            cpack -G ZIP --config "$build_dir/CPackConfig.cmake" -B "$out/package" >"$out/cpack.log" 2>&1
            cp "$build_dir/keldmark-rating.exe" "$out/"
        fi
    ) || fail "the release build in $source"
}

clone() {
    git clone -q --no-checkout "$checkout" "$1"
    git -C "$1" checkout -q "$commit"
}

if [ -z "$(git status --porcelain --untracked-files=no)" ] && [ -d "$build_dir" ]; then
    first=$checkout
else
    echo "The working tree has changes or no $build_dir/: building commit $commit twice."
    first=$work/first/keldmark-rating
    clone "$first"
fi
build_release "$first" "$work/a"
second=$work/second/elsewhere/keldmark-rating
clone "$second"
build_release "$second" "$work/b"

failures=0 compared=0
for artefact in "$work"/a/keldmark-rating* "$work"/a/package/*.{deb,zip}; do
    [ -f "$artefact" ] || continue
    compared=$((compared + 1))
    other=$work/b/${artefact#"$work"/a/}
    sha256sum "$artefact" "$other" | sed "s|$work/||"
    if ! cmp -s "$artefact" "$other"; then
        echo "FAIL: ${artefact##*/} differs between the two builds"
        cmp "$artefact" "$other" | head -n 1 || true
        failures=$((failures + 1))
    fi
done
# The program and its package.
[ "$compared" -eq 2 ] || fail "$compared artefacts compared, not 2"
echo "Reproducibility check ($target): $((SECONDS - start)) s"
exit "$failures"
