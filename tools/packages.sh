# Sourced by tools/setup.sh and tools/windows.sh:
#   install_packages [APT-GET OPTION...] -- PACKAGE...
# installs those of the Debian packages given that are not installed yet, as root or through sudo.
# Another apt or dpkg that holds its lock (an unattended upgrade, a second set-up) is waited for,
# up to 10 minutes.

packages_sudo=()
[ "$(id -u)" -eq 0 ] || packages_sudo=(sudo)

# apt-get with the given arguments. apt-get itself waits for the dpkg lock, but not for the lock
# of its package lists: a failure on a lock is tried again every 5 seconds.
apt_get() {
    local deadline=$((SECONDS + 600)) told="" errors status
    errors=$(mktemp)
    while :; do
        status=0
        "${packages_sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
            apt-get -o DPkg::Lock::Timeout=600 "$@" 2>"$errors" || status=$?
        if [ "$status" -ne 0 ] && [ "$SECONDS" -lt "$deadline" ] &&
            grep -qE 'Could not get lock|Unable to acquire the dpkg frontend lock' "$errors"; then
            [ -n "$told" ] || echo "Waiting for another apt or dpkg to finish: $(grep -m1 'lock' "$errors")"
            told=1
            sleep 5
            continue
        fi
        cat "$errors" >&2
        rm -f "$errors"
        return "$status"
    done
}

install_packages() {
    local options=() missing=() package
    while [ "$1" != -- ]; do
        options+=("$1")
        shift
    done
    shift
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    apt_get update -qq
    apt_get install -y -qq "${options[@]}" "${missing[@]}"
}
