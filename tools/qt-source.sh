# Sourced by the scripts that build Qt from Debian's own source (after tools/packages.sh):
#   fetch_qt_source FOLDER VERSION   fetches qt6-base VERSION's source into FOLDER once, adding
#                                    deb-src entries for the system's own mirror when apt has none
#   lock_qt_build KEY PREFIX WHAT    takes the lock of the Qt build KEY on descriptor 8, once another
#                                    run's build of it has ended; status 2 when PREFIX is complete
#   fresh_unless_on_qt BUILD PREFIX  sets the array fresh to (--fresh) where the build folder BUILD
#                                    was configured against another Qt than PREFIX

# Adds deb-src lines for the system's own Debian entries, so that apt can fetch the Qt source.
add_deb_src() {
    local codename list=/etc/apt/sources.list.d/keldmark-deb-src.sources
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    local entries
    entries=$({
        # One-line entries.
        cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
            awk -v c="$codename" '$1 == "deb" && $0 ~ "[[:space:]]" c "([-[:space:]]|$)" {
                sub(/^deb/, "deb-src"); print }'
    } || true)
    if [ -n "$entries" ]; then
        echo "$entries" | "${packages_sudo[@]}" tee /etc/apt/sources.list.d/keldmark-deb-src.list >/dev/null
    fi
    # Stanzas of the deb822 format.
    local stanzas
    stanzas=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
        awk -v c="$codename" 'BEGIN { RS = ""; ORS = "\n\n" }
            $0 ~ /(^|\n)Types:[^\n]*[[:space:]]deb([[:space:]]|$)/ && $0 ~ "(^|\n)Suites:[^\n]*[[:space:]]" c "([-[:space:]\n]|$)" &&
            $0 !~ /(^|\n)Enabled:[[:space:]]*no/ {
                gsub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' || true)
    if [ -n "$stanzas" ]; then
        echo "$stanzas" | "${packages_sudo[@]}" tee "$list" >/dev/null
    fi
    apt_get update -qq
}

# Fetches Debian's qt6-base source of the given version into FOLDER, unless a run before did.
fetch_qt_source() {
    local work=$1 qt_source_version=$2
    [ -f "$work/.fetched" ] && return 0
    rm -rf "$work"
    mkdir -p "$work"
    if ! (cd "$work" && apt-get source --only-source -qq "qt6-base=$qt_source_version" 2>/dev/null); then
        add_deb_src
        (cd "$work" && apt-get source --only-source -qq "qt6-base=$qt_source_version")
    fi
    touch "$work/.fetched"
}


# A second run on the machine waits for the first one's build rather than start it afresh.
lock_qt_build() {
    local key=$1 prefix=$2 what=$3
    mkdir -p "$cache"
    exec 8>"$cache/.qt-build-$key.lock"
    if ! flock -n 8; then
        echo "   waiting for another run's Qt build $what"
        flock -w 5400 8 || { echo "FAIL: waited 90 minutes for another run's Qt build" >&2; return 1; }
    fi
    if [ -f "$prefix/.complete" ]; then
        exec 8>&-
        return 2
    fi
}

# A build folder configured against another Qt (one of other options) would go on finding that one.
fresh_unless_on_qt() {
    fresh=()
    if [ -f "$1/CMakeCache.txt" ] && ! grep -qxF "Qt6_DIR:PATH=$2/lib/cmake/Qt6" "$1/CMakeCache.txt"; then
        fresh=(--fresh)
    fi
}
