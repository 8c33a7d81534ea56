#!/usr/bin/env bash
# Configures and builds the suite into build/ (programs in build/bin).
#   scripts/build.sh             everything: programs, tests and benchmarks, as a
#                                unity build (FOLIUM_UNITY_BUILD), a compiler
#                                warning failing the build (the test command)
#   scripts/build.sh programs    only what lands in build/bin (the run command)
# Compiles go through ccache when it is installed (scripts/setup.sh installs it).
# CMake configures build/ only when it has not been configured yet or was
# configured without one of these options (the run command's are among the test
# command's); a changed CMakeLists.txt has the build tool configure anew.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# FOLIUM_JOBS: how many compiles run at once (default: one per processor).
jobs=${FOLIUM_JOBS:-$(nproc 2>/dev/null || echo 2)}
options=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
if command -v ccache >/dev/null; then
  options+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # ccache caches the compiles that use the tests' precompiled header only with
  # these two sloppiness settings; add them to what it is configured with.
  if [ -z "${CCACHE_SLOPPINESS:-}" ]; then
    sloppiness=$(ccache --get-config sloppiness 2>/dev/null | tr -d ' ' || true)
    for need in pch_defines time_macros; do
      case ",$sloppiness," in
        *",$need,"*) ;;
        *) sloppiness=${sloppiness:+$sloppiness,}$need ;;
      esac
    done
    export CCACHE_SLOPPINESS=$sloppiness
  fi
else
  options+=(-DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER=)
fi
if [ "$#" -eq 0 ]; then
  # Our own code only: third-party headers come in as system headers.
  options+=(-DFOLIUM_UNITY_BUILD=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
fi
stamp="$root/build/configure-options.txt"
configured=$'\n'$(cat "$stamp" 2>/dev/null || true)$'\n'
configure=0
[ -f "$root/build/build.ninja" ] || configure=1
for option in "${options[@]}"; do
  case $configured in *$'\n'"$option"$'\n'*) ;; *) configure=1 ;; esac
done
if [ "$configure" = 1 ]; then
  rm -f "$stamp"
  cmake -S "$root" -B "$root/build" "${options[@]}" >/dev/null
  printf '%s\n' "${options[@]}" >"$stamp"
fi
if [ "$#" -gt 0 ]; then
  cmake --build "$root/build" -j "$jobs" --target "$@"
else
  cmake --build "$root/build" -j "$jobs"
fi
