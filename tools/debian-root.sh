# Sourced by the scripts that work in a Debian root of their own (needs root):
#   debian_codename            the running system's release: bookworm, trixie, ...
#   debian_mirror              the URI of the system's own Debian mirror
#   minimal_root CODENAME      sets $minimal_root to a minimal root of that release, made once with
#                              debootstrap --variant=minbase from that mirror and kept under
#                              ~/.cache/keldmark-rating/ (debootstrap is installed when missing);
#                              a second caller waits for the first
#   root_apt_options           apt options that reach the mirror as the system's apt does (array)
# A root is never changed once made: its users mount an overlay on it.

root_cache=${XDG_CACHE_HOME:-$HOME/.cache}/keldmark-rating
debian_root_tools=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

debian_codename() {
    (. /etc/os-release && echo "$VERSION_CODENAME")
}

# The URI of the first deb entry of the apt sources for the system's own release and main component.
debian_mirror() {
    local codename
    codename=$(debian_codename)
    {
        # A fresh system may have none of either kind; a missing file is no failure under pipefail.
        { cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; } |
            awk -v suite="$codename" '$1 == "deb" && $0 ~ " " suite "[[:space:]]" &&
                /[[:space:]]main([[:space:]]|$)/ {
                for (i = 2; i <= NF; i++) if ($i ~ /^[a-z+]+:\/\//) { print $i; exit } }'
        { cat /etc/apt/sources.list.d/*.sources 2>/dev/null || true; } |
            awk -v suite="$codename" 'BEGIN { RS = "" }
                /(^|\n)Types:[^\n]*[[:space:]]deb([[:space:]]|$)/ &&
                $0 ~ "(^|\n)Suites:[^\n]*[[:space:]]" suite "([[:space:]]|$)" &&
                /(^|\n)Components:[^\n]*[[:space:]]main([[:space:]]|$)/ &&
                match($0, /(^|\n)URIs:[[:space:]]*[^[:space:]]+/) {
                    uri = substr($0, RSTART, RLENGTH); sub(/.*URIs:[[:space:]]*/, "", uri)
                    print uri; exit }'
    } | head -n 1
}

# The root's apt reaches the mirror as the system's does: through its proxy, and with its view of
# the age of a snapshot's Release files.
root_apt_options=()
eval "$(apt-config shell root_http_proxy Acquire::http::Proxy root_valid_until Acquire::Check-Valid-Until)"
if [ -n "${root_http_proxy:-}" ]; then
    export http_proxy=$root_http_proxy
    root_apt_options+=(-o "Acquire::http::Proxy=$root_http_proxy")
fi
[ -z "${root_valid_until:-}" ] || root_apt_options+=(-o "Acquire::Check-Valid-Until=$root_valid_until")

minimal_root() {
    local codename="$1" mirror started=$SECONDS
    minimal_root=$root_cache/$codename-minbase
    mkdir -p "$root_cache"
    (
        # Two runs on one machine make the root once.
        flock -w 1800 9 || { echo "waited 30 minutes for another run's debootstrap" >&2; exit 1; }
        [ ! -f "$minimal_root/.complete" ] || exit 0
        . "$debian_root_tools/packages.sh"
        install_packages -- debootstrap
        mirror=$(debian_mirror)
        [ -n "$mirror" ] || { echo "no Debian mirror for $(debian_codename) in the apt sources" >&2; exit 1; }
        echo "== Making a minimal $codename root from $mirror into $minimal_root (once)"
        rm -rf "$minimal_root.partial"
        debootstrap --variant=minbase "$codename" "$minimal_root.partial" "$mirror" \
            >"$root_cache/debootstrap-$codename.log" 2>&1 ||
            { tail -n 30 "$root_cache/debootstrap-$codename.log" >&2; echo "debootstrap $codename failed" >&2; exit 1; }
        rm -rf "$minimal_root"
        mv "$minimal_root.partial" "$minimal_root"
        touch "$minimal_root/.complete"
        echo "   $((SECONDS - started)) s"
    ) 9>"$root_cache/.debootstrap.lock"
}
