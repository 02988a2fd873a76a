#!/usr/bin/env bash
# The README's install after either build: tools/run.sh builds the program's target alone, so that
# target must bring everything the install takes. A tree of its own, configured as run.sh does,
# shows what building that target would run (compiling it again would take minutes for nothing);
# then the suite's own tree is installed with the README's command into a staging folder, and
# every file must be in place under the default prefix.
#   install-after-run.sh SOURCE_DIR BUILD_DIR APP_ID
set -euo pipefail
source_dir="$1"
build_dir="$2"
app_id="$3"
. "$source_dir/tests/app/session.sh"
begin_session
show_on_failure+=("$work/plan.log" "$work/install.log")

cd "$source_dir"
cmake --preset default -B "$work/build" >"$work/plan.log" 2>&1 || fail "configuring"
cmake --build "$work/build" --target keldmark-rating -- -n -v >>"$work/plan.log" 2>&1 ||
    fail "planning the build of the program alone"
for document in changelog.gz keldmark-rating.1.gz; do
    grep -q "gzip .*> $work/build/$document" "$work/plan.log" ||
        fail "building the program alone does not make $document, which the install takes"
done
status=0
DESTDIR="$work/staging" cmake --install "$build_dir" >"$work/install.log" 2>&1 || status=$?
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
