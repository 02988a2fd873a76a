#!/usr/bin/env bash
# Reads the PE header of every .exe and .dll in the zips, folders and files given, prints its
# hardening flags, and fails when one lacks ASLR (DYNAMIC_BASE with a relocation table, and
# HIGH_ENTROPY_VA in a 64-bit file) or DEP (NX_COMPAT).
#   check-pe-flags.sh ZIP|FOLDER|FILE...
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

files=()
for argument in "$@"; do
    if [[ $argument == *.zip ]]; then
        folder=$(mktemp -d -p "$work")
        unzip -q "$argument" -d "$folder"
        argument=$folder
    fi
    while IFS= read -r -d '' file; do
        files+=("$file")
    done < <(find "$argument" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0 | sort -z)
done
[ ${#files[@]} -gt 0 ] || { echo "FAIL: no .exe or .dll in $*"; exit 1; }

failed=0
for file in "${files[@]}"; do
    header=$(x86_64-w64-mingw32-objdump -p "$file")
    characteristics=$((16#$(awk '$1 == "DllCharacteristics" { print $2 }' <<<"$header")))
    relocations=$((16#$(awk '$1 == "Entry" && $2 == 5 { print $4 }' <<<"$header")))
    pe32plus=$(grep -c '^Magic.*(PE32+)' <<<"$header" || true)
    flags=() missing=()
    for flag in HIGH_ENTROPY_VA:0x20 DYNAMIC_BASE:0x40 NX_COMPAT:0x100; do
        if ((characteristics & ${flag#*:})); then
            flags+=("${flag%:*}")
        elif [ "${flag%:*}" != HIGH_ENTROPY_VA ] || [ "$pe32plus" -eq 1 ]; then
            missing+=("${flag%:*}")
        fi
    done
    if [ "$relocations" -gt 0 ]; then
        flags+=("relocations")
    else
        missing+=("relocations")
    fi
    name=${file#"$work"/*/}
    printf '%-60s %s\n' "$name" "${flags[*]}"
    if [ ${#missing[@]} -gt 0 ]; then
        echo "FAIL: $name lacks ${missing[*]}"
        failed=1
    fi
done
exit "$failed"
