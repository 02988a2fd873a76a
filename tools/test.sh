#!/usr/bin/env bash
# Sets up, builds (warnings are errors) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh tests
cmake --preset default
cmake --build --preset default
ctest --preset default
