# Sourced by the scripts that build Qt from Debian's own source (after tools/packages.sh):
#   fetch_qt_source FOLDER VERSION   fetches qt6-base VERSION's source into FOLDER once, adding
#                                    deb-src entries for the system's own mirror when apt has none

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

