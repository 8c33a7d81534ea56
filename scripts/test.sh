#!/usr/bin/env bash
# Sets up a machine, builds the suite and runs every test (SQLite and PostgreSQL,
# forms headless, Z39.50 against local servers).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
jobs=$(nproc 2>/dev/null || echo 2)
cd "$root/build"
ctest --output-on-failure -j "$jobs" "$@"
