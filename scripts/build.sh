#!/usr/bin/env bash
# Configures and builds the suite into build/ (programs in build/bin).
#   scripts/build.sh             everything: programs, tests and benchmarks
#   scripts/build.sh programs    only what lands in build/bin (the run command)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ "$#" -gt 0 ]; then
  cmake --build "$root/build" -j "$jobs" --target "$@"
else
  cmake --build "$root/build" -j "$jobs"
fi
