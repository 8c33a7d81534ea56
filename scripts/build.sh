#!/usr/bin/env bash
# Configures and builds the suite into build/ (programs in build/bin).
#   scripts/build.sh             everything: programs, tests and benchmarks, as a
#                                unity build (FOLIUM_UNITY_BUILD), a compiler
#                                warning failing the build (the test command)
#   scripts/build.sh programs    only what lands in build/bin (the run command);
#                                a compiler warning never fails it
#   scripts/build.sh --check programs
#                                writes nothing: exit 0 when the programs were
#                                built, with these options, from the sources as
#                                they are now, 1 when the run command has work
# Compiles go through ccache when it is installed (scripts/setup.sh installs it).
# CMake configures build/ only when it has not been configured yet or was
# configured without one of these options (the run command's are among the test
# command's); a changed CMakeLists.txt has the build tool configure anew.
# So after the test command the run command builds as the test command
# configured it, warnings as errors included: a clean tree goes back and forth
# between the two without configuring or compiling anything again. Only when a
# warning stops the run command's build does it configure build/ with warnings
# as warnings and build once more; the next test command configures them back.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
  if [ "$*" != programs ]; then
    echo "scripts/build.sh: --check answers for the programs only: scripts/build.sh --check programs" >&2
    exit 2
  fi
fi
# FOLIUM_JOBS: how many compiles run at once (default: one per processor).
jobs=${FOLIUM_JOBS:-$(nproc 2>/dev/null || echo 2)}
options=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
if command -v ccache >/dev/null; then
  options+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # ccache caches the compiles that use the tests' precompiled header only with
  # these two sloppiness settings; add them to what it is configured with.
  if [ "$check" = 0 ] && [ -z "${CCACHE_SLOPPINESS:-}" ]; then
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
werror=-DCMAKE_COMPILE_WARNING_AS_ERROR
if [ "$#" -eq 0 ]; then
  # Our own code only: third-party headers come in as system headers.
  options+=(-DFOLIUM_UNITY_BUILD=ON "$werror=ON")
fi
stamp="$root/build/configure-options.txt"
configured=$'\n'$(cat "$stamp" 2>/dev/null || true)$'\n'
configure=0
[ -f "$root/build/build.ninja" ] || configure=1
for option in "${options[@]}"; do
  case $configured in *$'\n'"$option"$'\n'*) ;; *) configure=1 ;; esac
done

# The start of the last build of everything or of the programs that succeeded:
# a source file or folder changed since then may need them built again.
built="$root/build/programs-built.txt"
if [ "$check" = 1 ]; then
  [ "$configure" = 0 ] && [ -f "$built" ] || exit 1
  newer=$(find "$root" \( -path "$root/build" -o -path "$root/.git" \) -prune -o -newer "$built" -print -quit 2>/dev/null) || exit 1
  [ -z "$newer" ]
  exit
fi

if [ "$configure" = 1 ]; then
  rm -f "$stamp"
  cmake -S "$root" -B "$root/build" "${options[@]}" >/dev/null
  printf '%s\n' "${options[@]}" >"$stamp"
fi
build() {
  if [ "$#" -gt 0 ]; then
    cmake --build "$root/build" -j "$jobs" --target "$@"
  else
    cmake --build "$root/build" -j "$jobs"
  fi
}
stamps_programs=0
case "$*" in "" | programs) stamps_programs=1 ;; esac
if [ "$stamps_programs" = 1 ]; then
  rm -f "$built"
  date >"$built.new"
fi
if [ "$#" -gt 0 ] && grep -qiE "^${werror#-D}:[A-Z]*=(ON|TRUE|YES|Y|1)\$" "$root/build/CMakeCache.txt" 2>/dev/null; then
  # Configured by the test command: its output is kept to tell a warning taken
  # as an error (GCC and Clang name the switch, [-Werror=...] or [-Werror,...])
  # from any other failure.
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  status=0
  build "$@" 2>&1 | tee "$log" || status=$?
  if [ "$status" != 0 ]; then
    grep -qE '\[-Werror|warnings being treated as errors' "$log" || exit "$status"
    echo "scripts/build.sh：编译器的警告使构建停止；现在重新配置（警告不再当作错误）并再构建一次。" >&2
    kept=$(grep -vxF -e "$werror=ON" -e "$werror=OFF" "$stamp" 2>/dev/null || true)
    rm -f "$stamp"
    cmake -S "$root" -B "$root/build" "$werror=OFF" >/dev/null
    printf '%s\n' ${kept:+"$kept"} "$werror=OFF" >"$stamp"
    build "$@"
  fi
else
  build "$@"
fi
if [ "$stamps_programs" = 1 ]; then
  mv -f "$built.new" "$built"
fi
