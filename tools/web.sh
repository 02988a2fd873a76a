#!/usr/bin/env bash
# Builds the program for web browsers into build-web/site/: one folder of static files, the large
# ones also as .br and .gz. Qt for WebAssembly is built once from Debian 13's own Qt source with
# Debian 13's emscripten, into a cache outside the tree; on another release all of it runs in a
# Debian 13 root (tools/in-debian-root.sh, as root) whose installed packages are kept.
#   tools/web.sh          Qt (once), the page, and the rating tests under Node.js
#   tools/web.sh qt       only make sure the cached Qt for WebAssembly is there
#   tools/web.sh build    Qt (once) and the page
#   tools/web.sh test     the page, then the rating tests compiled to wasm, under Node.js
#   tools/web.sh serve [PORT]   serves build-web/site/ on 127.0.0.1 (default port 8031)
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
stage_start=$SECONDS
mode=${1:-all}
case "$mode" in
all | qt | build | test) ;;
serve)
    exec python3 tools/web-serve.py build-web/site "${2:-8031}"
    ;;
*)
    echo "usage: $0 [qt|build|test|serve [PORT]]" >&2
    exit 2
    ;;
esac
cache=${XDG_CACHE_HOME:-$HOME/.cache}/keldmark-rating

# --- On another release: the same command in a Debian 13 root -----------------------------------
if [ "$(. /etc/os-release && echo "$VERSION_CODENAME")" != trixie ]; then
    [ "$(id -u)" -eq 0 ] || {
        echo "$0: on $(. /etc/os-release && echo "$PRETTY_NAME") this runs in a Debian 13 root, which needs root" >&2
        exit 1
    }
    # One kept root per checkout: two checkouts may build at once, and share the cached Qt.
    keep=$cache/web-trixie-$(printf '%s' "$source_dir" | sha256sum | cut -c1-8)
    mkdir -p "$keep"
    exec 7>"$keep.lock"
    flock -w 3600 7 || { echo "FAIL: waited an hour for another web build of this checkout" >&2; exit 1; }
    KRC_ROOT_KEEP=$keep tools/in-debian-root.sh trixie tools/web.sh "$mode"
    if [ "$mode" != qt ]; then
        rm -rf build-web/site
        mkdir -p build-web
        cp -a "$keep/upper/src/build-web/site" build-web/site
        # The start-up benchmark's floor (bench/web), built beside it.
        rm -rf build-web/floor
        mkdir -p build-web/floor
        find "$keep/upper/src/build-web/bench/startup" -maxdepth 1 -type f \
            \( -name '*.html' -o -name '*.js' -o -name '*.wasm' -o -name '*.svg' \) \
            -exec cp -t build-web/floor {} +
        echo "The page: build-web/site/ (tools/web.sh serve)"
    fi
    exit 0
fi

# --- Debian 13 packages ------------------------------------------------------------------------
. tools/packages.sh
. tools/qt-source.sh
# Qt's host tools (moc, rcc, uic) come from Debian's own Qt of the same version.
install_packages --no-install-recommends -- \
    emscripten cmake ninja-build dpkg-dev qt6-base-dev qt6-base-dev-tools git ca-certificates \
    nodejs brotli librsvg2-bin python3 googletest

# Qt looks for an emsdk: Debian's package is laid out as its emscripten folder.
EMSDK=$(dirname "$(readlink -f "$(command -v emcc)")")
export EMSDK
# Its system libraries come prebuilt in a frozen cache: every flag used must be one they were
# built for.
emscripten_version=$(dpkg-query -W -f='${Version}' emscripten)

# --- Qt for WebAssembly, built once ------------------------------------------------------------
qt_version=$(dpkg-query -W -f='${source:Upstream-Version}' qt6-base-dev)
qt_version=${qt_version%%+*}
qt_source_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
# Static and single-threaded, as a page without cross-origin isolation can run it; only what the
# program and its tests use, as for Windows (tools/windows.sh), at -Oz for the smallest download.
# OpenGL stays: the wasm platform's backing store draws through WebGL.
qt_options=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
    -DQT_USE_DEFAULT_CMAKE_OPTIMIZATION_FLAGS=ON
    "-DCMAKE_C_FLAGS_RELEASE=-Oz -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELEASE=-Oz -DNDEBUG"
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DQT_QMAKE_TARGET_MKSPEC=wasm-emscripten
)
qt_features_off=(
    thread sql network dbus printsupport concurrent xml tabletevent zstd system_zlib
    harfbuzz graphicsview pdf textodfwriter textmarkdownreader textmarkdownwriter movie
    systemtrayicon sessionmanager sharedmemory systemsemaphore filesystemwatcher filedialog
    filesystemmodel fscompleter completer colordialog fontdialog errormessage progressdialog wizard
    mdiarea dockwidget statusbar toolbox splitter calendarwidget datetimeedit fontcombobox
    keysequenceedit lcdnumber dial treewidget columnview tablewidget plaintextedit textbrowser
    splashscreen gestures undoview undocommand style_stylesheet
    imageformat_jpeg jpeg gif ico imageformat_ppm imageformat_xbm
)
for feature in "${qt_features_off[@]}"; do
    qt_options+=("-DFEATURE_$feature=OFF")
done
# A static Qt installs its resources as objects of targets of their own: the whole configuration is
# built, which with these features is little more than the libraries and the platform plugin.
qt_key=$(printf '%s\n' "$qt_source_version" "$emscripten_version" "${qt_options[@]}" |
    sha256sum | cut -c1-12)
qt_prefix=$cache/qt-$qt_version-wasm-$qt_key
# A build that stopped goes on from where it was, also with other options.
work=$cache/work-wasm-$(printf '%s' "$qt_source_version" | tr -c 'A-Za-z0-9.\n' -)

build_qt() {
    [ -f "$qt_prefix/.complete" ] && return 0
    local locked=0
    lock_qt_build "$qt_key" "$qt_prefix" "for WebAssembly" || locked=$?
    [ "$locked" -ne 2 ] || return 0
    [ "$locked" -eq 0 ] || return 1
    fetch_qt_source "$work" "$qt_source_version"
    echo "== Building Qt $qt_version for WebAssembly into $qt_prefix (once)"
    rm -rf "$qt_prefix"
    local src
    src=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'qt6-base-*' | head -n1)
    # The wasm platform builds two DejaVu faces into every program, a megabyte that no feature
    # leaves out; the program brings its own font, and Qt skips a face it cannot read.
    : >"$src/src/3rdparty/wasm/DejaVuSans.ttf"
    : >"$src/src/3rdparty/wasm/DejaVuSansMono.ttf"
    local log=$cache/qt-build-wasm-$qt_key.log
    echo "   (its compiler output: $log)"
    if ! cmake -S "$src" -B "$work/build" -G Ninja --log-level=WARNING \
        -DCMAKE_TOOLCHAIN_FILE="$EMSDK/cmake/Modules/Platform/Emscripten.cmake" \
        -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        "${qt_options[@]}" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "FAIL: configuring Qt for WebAssembly failed; the whole output is in $log" >&2
        return 1
    fi
    local started=$SECONDS
    if ! nice -n 10 cmake --build "$work/build" --parallel "${KRC_JOBS:-2}" >>"$log" 2>&1; then
        tail -n 60 "$log"
        echo "FAIL: the Qt build for WebAssembly failed; the whole output is in $log" >&2
        return 1
    fi
    echo "   built in $((SECONDS - started)) s with ${KRC_JOBS:-2} jobs"
    cmake --install "$work/build" >/dev/null
    touch "$qt_prefix/.complete"
    rm -rf "$work"
    exec 8>&-
}

qt_start=$SECONDS
build_qt
echo "Qt for WebAssembly: $qt_prefix ($((SECONDS - qt_start)) s)"
[ "$mode" = qt ] && exit 0

# --- The page ----------------------------------------------------------------------------------
export KRC_QT_WASM=$qt_prefix
fresh_unless_on_qt build-web "$qt_prefix"
cmake --preset web "${fresh[@]}" >/dev/null
cmake --build --preset web --parallel "${KRC_JOBS:-6}"
cmake --build --preset web --target web_site
echo "== build-web/site:"
(cd build-web/site && find . -type f -printf '%10s  %P\n' | sort -k2)
[ "$mode" != test ] && [ "$mode" != all ] && exit 0

# --- The rating tests under Node.js ------------------------------------------------------------
ctest --preset web
echo "Web stage: $((SECONDS - stage_start)) s"
