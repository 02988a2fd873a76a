#!/usr/bin/env bash
# The committed icon files must be exactly what the generator draws.
set -euo pipefail
generator="$1"
resources="$2"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
python3 "$generator" "$out"
cd "$out"
find . -type f | sort | while read -r file; do
    cmp "$file" "$resources/$file"
    echo "ok: $file"
done
