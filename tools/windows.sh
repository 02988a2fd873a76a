#!/usr/bin/env bash
# Cross-builds the program and its tests for 64-bit Windows, runs the tests under Wine, makes the
# zip and the installer, and tries both under Wine. Qt for Windows is built once from Debian's own
# Qt source into a cache outside the tree.
#   tools/windows.sh             everything
#   tools/windows.sh qt          only make sure the cached Qt for Windows is there
#   tools/windows.sh qt-source   only install what building Qt needs and fetch its source: after
#                                it, `tools/windows.sh qt` needs no apt, and can run beside other
#                                work that installs packages (as in CI)
#   tools/windows.sh packages    only install what the rest of the Windows stage needs (Wine,
#                                NSIS, an X server), as CI does while Qt builds
#   tools/windows.sh build       only Qt and the cross-build of the program and its tests, as CI
#                                runs it in the background
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
stage_start=$SECONDS
mode=${1:-all}
case "$mode" in
all | qt | qt-source | packages | build) ;;
*)
    echo "usage: $0 [qt|qt-source|packages|build]" >&2
    exit 2
    ;;
esac

# The host build gives the reference figures and the screenshot tool.
[ "$mode" != all ] || tools/setup.sh tests

# --- Debian packages ---------------------------------------------------------------------------
. tools/packages.sh
. tools/qt-source.sh
# What building Qt needs. Those that tools/setup.sh installs too come with their recommends, as
# there, so that the system ends the same whichever ran first.
install_packages -- cmake ninja-build dpkg-dev qt6-base-dev qt6-base-dev-tools
install_packages --no-install-recommends -- g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
if [ "$mode" = all ] || [ "$mode" = packages ] || [ "$mode" = build ]; then
    install_packages --no-install-recommends -- \
        libgtest-dev wine wine64 icoutils nsis \
        xvfb xauth xdotool x11-utils x11-apps unzip
fi
[ "$mode" != packages ] || exit 0

# --- Qt for Windows, built once ----------------------------------------------------------------
qt_version=$(dpkg-query -W -f='${source:Upstream-Version}' qt6-base-dev)
qt_version=${qt_version%%+*}
qt_source_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
toolchain=$source_dir/cmake/mingw-w64-x86_64.cmake
# Only what the program and its tests use: Qt Lite's features for the rest are off, which spares
# about two fifths of the build. Without HarfBuzz, text goes through the font engine's own glyphs
# and kerning, as in Windows' own dialogs: the window's texts are English and its fields take
# digits, which need no OpenType shaping. Tablet events would need a header the source lacks, and
# OpenGL off needs its dynamic loading off too. At -O1, which builds in a tenth less time than -O2
# and leaves nothing that a window of this size would feel.
qt_options=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_USE_DEFAULT_CMAKE_OPTIMIZATION_FLAGS=ON
    "-DCMAKE_C_FLAGS_RELEASE=-O1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG"
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
)
qt_features_off=(
    sql network dbus printsupport concurrent xml tabletevent zstd system_zlib opengl dynamicgl
    harfbuzz graphicsview pdf textodfwriter textmarkdownreader textmarkdownwriter movie
    systemtrayicon sessionmanager sharedmemory systemsemaphore filesystemwatcher filedialog
    filesystemmodel fscompleter completer colordialog fontdialog errormessage progressdialog wizard
    mdiarea dockwidget statusbar toolbox splitter calendarwidget datetimeedit fontcombobox
    keysequenceedit lcdnumber dial treewidget columnview tablewidget plaintextedit textbrowser
    splashscreen gestures undoview undocommand style_stylesheet
)
for feature in "${qt_features_off[@]}"; do
    qt_options+=("-DFEATURE_$feature=OFF")
done
# Only these targets are built: the libraries and plugins the program, its tests and its zip load,
# with the files qmake's users would want. The rest of what that configuration offers (the
# Direct2D and minimal platforms, the image-format plugins) is neither built nor installed.
qt_targets=(
    Core Gui Widgets Test EntryPointImplementation
    QWindowsIntegrationPlugin QOffscreenIntegrationPlugin QWindowsVistaStylePlugin
    qmodule_pri Core_lib_pri Gui_lib_pri Widgets_lib_pri Test_lib_pri
)
qt_unbuilt_dirs=(
    src/platformsupport src/plugins/imageformats src/3rdparty/libjpeg
    src/plugins/platforms/minimal src/plugins/platforms/direct2d
)
# Stripped: the zip ships the DLLs as they are installed.
qt_install_options=(--strip)
compiler_version=$(x86_64-w64-mingw32-g++-posix -dumpfullversion)
qt_key=$(printf '%s\n' "$qt_source_version" "$compiler_version" "${qt_options[@]}" "${qt_targets[@]}" \
    "${qt_unbuilt_dirs[@]}" "${qt_install_options[@]}" |
    cat - "$toolchain" | sha256sum | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/keldmark-rating
qt_prefix=$cache/qt-$qt_version-win64-$qt_key

work=$cache/work-$qt_key

build_qt() {
    [ -f "$qt_prefix/.complete" ] && return 0
    local locked=0
    lock_qt_build "$qt_key" "$qt_prefix" "for Windows" || locked=$?
    [ "$locked" -ne 2 ] || return 0
    [ "$locked" -eq 0 ] || return 1
    fetch_qt_source "$work" "$qt_source_version"
    if [ "$mode" = qt-source ]; then
        exec 8>&-
        return 0
    fi
    echo "== Building Qt $qt_version for Windows into $qt_prefix (once)"
    rm -rf "$work/build" "$qt_prefix"
    local src
    src=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'qt6-base-*' | head -n1)
    cmake -S "$src" -B "$work/build" -G Ninja --log-level=WARNING \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        "${qt_options[@]}"
    # Qt's own warnings run to thousands of lines: they go to a log, shown in part if the build fails.
    local log=$cache/qt-build-$qt_key.log
    echo "   (its compiler output: $log)"
    if ! nice -n 10 cmake --build "$work/build" --parallel "${KRC_JOBS:-2}" \
        --target "${qt_targets[@]}" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "FAIL: the Qt build for Windows failed; the whole output is in $log" >&2
        return 1
    fi
    # The folders of what was not built install nothing.
    local dir
    for dir in "${qt_unbuilt_dirs[@]}"; do
        : >"$work/build/$dir/cmake_install.cmake"
    done
    cmake --install "$work/build" "${qt_install_options[@]}" >/dev/null
    touch "$qt_prefix/.complete"
    rm -rf "$work"
    exec 8>&-
}

qt_start=$SECONDS
build_qt
if [ "$mode" = qt-source ]; then
    if [ -f "$qt_prefix/.complete" ]; then
        echo "Qt for Windows: $qt_prefix"
    else
        echo "Qt source for Windows: $work"
    fi
    exit 0
fi
echo "Qt for Windows: $qt_prefix ($((SECONDS - qt_start)) s)"
[ "$mode" = qt ] && exit 0

# --- The program and its tests for Windows -----------------------------------------------------
export KRC_QT_WINDOWS=$qt_prefix
fresh_unless_on_qt build-windows "$qt_prefix"
cmake --preset windows "${fresh[@]}" -DKRC_QT_SOURCE_VERSION="$qt_source_version" >/dev/null
cmake --build --preset windows
[ "$mode" != build ] || exit 0
# Wine's window system needs an X display even for the tests that show no window.
xvfb-run -a ctest --preset windows
(cd build-windows && cpack -G ZIP >/dev/null)
. resources/app-info.env
zip=build-windows/keldmark-rating-$KRC_VERSION-win64.zip
echo "== $zip: $(stat -c %s "$zip") bytes"
unzip -l "$zip"
readme=$(unzip -p "$zip" '*/README.txt')
grep -qF "$KRC_TITLE $KRC_VERSION for 64-bit Windows" <<<"$readme" ||
    { echo "FAIL: the read-me in the zip names another version" >&2; exit 1; }
(cd build-windows && cpack -G NSIS >/dev/null)
setup=${zip%.zip}-setup.exe
echo "== $setup: $(stat -c %s "$setup") bytes"
tests/windows/check-pe-flags.sh "$zip"

# --- One rating from the zip, in a fresh Wine prefix -------------------------------------------
cmake --preset default >/dev/null
cmake --build --preset default --target rating_verify grab_window
tests/windows/e2e-wine.sh "$zip" build-windows/probe-plugins/generic/krcprobe.dll \
    build/tests/app/grab_window build-windows/e2e
tests/windows/installer-wine.sh "$setup" build-windows/probe-plugins/generic/krcprobe.dll \
    build-windows/installer
tests/windows/high-dpi-wine.sh "$zip" build-windows/probe-plugins/generic/krcprobe.dll \
    build/tests/app/grab_window build-windows/high-dpi

# --- The support arithmetic under Wine against the host ----------------------------------------
sample=${KRC_VERIFY_SAMPLE:-50000000}
host=$(build/bench/rating/rating_verify --sample "$sample")
echo "Linux:   $host"
runtime_dirs=()
for dll in libstdc++-6.dll libwinpthread-1.dll; do
    runtime_dirs+=("$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)")")
done
windows=$(tests/windows/wine-run.sh build-windows/wine "${runtime_dirs[@]}" -- \
    build-windows/rating_verify.exe --sample "$sample" | tr -d '\r')
echo "Windows: $windows"
if [ "${host%, in *}" != "${windows%, in *}" ]; then
    echo "FAIL: the Windows build's support points differ from the host's" >&2
    exit 1
fi
# --- The same zip and program from a clone in another folder -----------------------------------
tools/check-reproducible.sh windows -DKRC_QT_SOURCE_VERSION="$qt_source_version"

echo "Windows stage: $((SECONDS - stage_start)) s"
