#!/usr/bin/env bash
# Builds the program as tools/run.sh does (the default preset, the program's target alone) in a
# tree of its own, then installs it with the README's command into a staging folder, and checks
# that the install succeeds and puts every file in place under the default prefix.
#   install-after-run.sh SOURCE_DIR APP_ID
set -euo pipefail
source_dir="$1"
app_id="$2"
. "$source_dir/tests/app/session.sh"
begin_session
show_on_failure+=("$work/build.log" "$work/install.log")

cd "$source_dir"
cmake --preset default -B "$work/build" >"$work/build.log" 2>&1 || fail "configuring"
cmake --build "$work/build" --target keldmark-rating >>"$work/build.log" 2>&1 || fail "building"
status=0
DESTDIR="$work/staging" cmake --install "$work/build" >"$work/install.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "cmake --install ended with exit status $status"

prefix=$work/staging/usr/local
expected=(
    bin/keldmark-rating
    "share/applications/$app_id.desktop"
    "share/metainfo/$app_id.metainfo.xml"
    "share/icons/hicolor/scalable/apps/$app_id.svg"
    share/doc/keldmark-rating/copyright
    share/doc/keldmark-rating/changelog.gz
    share/man/man1/keldmark-rating.1.gz
)
for side in 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${side}x${side}/apps/$app_id.png")
done
for file in "${expected[@]}"; do
    [ -s "$prefix/$file" ] || fail "the install left out $file"
done
gzip -t "$prefix/share/man/man1/keldmark-rating.1.gz" "$prefix/share/doc/keldmark-rating/changelog.gz" ||
    fail "a compressed document is damaged"
grep -q "^Exec=keldmark-rating$" "$prefix/share/applications/$app_id.desktop" ||
    fail "the desktop entry does not start the program by its name"
# The installed program, away from its build tree, starts: with no display it says so and ends.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/keldmark-rating" \
    >"$work/out" 2>"$work/err" || status=$?
expect_one_line "the installed program without a display" "$status" 'graphical display'
echo "ok: every file installed under /usr/local"
