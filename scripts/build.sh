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
#                                they are now; 1, naming in Chinese what changed,
#                                when the run command has work
# Compiles go through ccache when it is installed (scripts/setup.sh installs it).
# A file of the tree dated in the future that the build uses is dated now, and said so.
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
configured=
[ ! -f "$stamp" ] || IFS= read -rd '' configured <"$stamp" || true
configured=$'\n'$configured$'\n'
configure=0
[ -f "$root/build/build.ninja" ] || configure=1
for option in "${options[@]}"; do
  case $configured in *$'\n'"$option"$'\n'*) ;; *) configure=1 ;; esac
done

# CMake's own inputs in the tree (the CMakeLists.txt files, the modules they
# include), one a line. They are the implicit inputs of the edge that
# regenerates build.ninja, on one line, a space, a colon and a dollar in a path
# written $ , $: and $$.
cmake_inputs() {
  awk -v root="$root/" 'index($0, "build build.ninja: RERUN_CMAKE ") == 1 {
      sub(/^[^|]*\| /, ""); gsub(/\$\$/, "\001"); gsub(/\$ /, "\002"); gsub(/\$:/, ":")
      n = split($0, inputs, " ")
      for (i = 1; i <= n; i++) {
        if (index(inputs[i], root) != 1) continue
        gsub(/\002/, " ", inputs[i]); gsub(/\001/, "$", inputs[i]); print inputs[i]
      }
      exit
    }' "$root/build/build.ninja"
}

if [ "$check" = 1 ]; then
  # Names, in Chinese, what the run command would have to do, as the build tool
  # sees it; reads build/ and writes nothing, so a user who may only read it
  # (the group folium, where root built the programs) can ask.
  if [ "$configure" = 1 ]; then
    echo "还没有配置，或构建的设置有了变动"
    exit 1
  fi
  cd "$root/build"
  # What ninja would compile or link for the programs, and why: a dry run over a
  # manifest that only includes build.ninja, so that it neither re-checks the
  # globs nor regenerates build.ninja first (both asked here, meanwhile). An
  # input outside the tree (a header or library a package update replaced) is
  # not the suite's source: the programs as built still run, and root's next run
  # builds them anew.
  exec {dry_run}< <(ninja -f /dev/stdin -n -d explain programs <<<'include build.ninja' 2>&1 ||
                    echo "ninja failed: $?")
  changed=()
  # CMake's own inputs in the tree newer than build.ninja: the build would
  # configure anew.
  while IFS= read -r file; do
    if [ "$file" -nt build.ninja ]; then changed+=("$file"); fi
  done < <(cmake_inputs)
  # Sources added to or taken from a folder CMake globs: CMake's own re-check
  # (CMakeFiles/VerifyGlobs.cmake, the one the build runs first: each glob's
  # pattern and the list it gave), here by the shell's own globs, without
  # starting CMake; a glob written otherwise than these goes to CMake, without
  # the re-check's mark for the next build.
  globbed=()
  glob_changes() {
    local line pattern= dirs= entry old=() IFS=
    local -A was
    while read -r line; do
      line=${line#"${line%%[! ]*}"}
      case $line in
        'file(GLOB NEW_GLOB LIST_DIRECTORIES '*' "'*'")')
          pattern=${line#*'"'}; pattern=${pattern%'"'*}
          dirs=${line#*LIST_DIRECTORIES }; dirs=${dirs%% *}
          case $dirs in true | false) ;; *) return 1 ;; esac
          case $pattern in *['\"$ ']*) return 1 ;; esac ;;
        'set(OLD_GLOB') old=() ;;
        '"'*['\$']*'"') return 1 ;;
        '"'*'"') old+=("${line:1:${#line}-2}") ;;
        ')')
          was=()
          for entry in "${old[@]}"; do was[$entry]=1; done
          for entry in $pattern; do
            if [ "$dirs" = false ] && [ -d "$entry" ]; then continue; fi
            if [ -n "${was[$entry]:-}" ]; then unset 'was[$entry]'; else globbed+=("$entry"); fi
          done
          globbed+=("${!was[@]}") ;;
        'file(GLOB'* | 'set('*) return 1 ;;
      esac
    done <CMakeFiles/VerifyGlobs.cmake
  }
  if [ -f CMakeFiles/VerifyGlobs.cmake ]; then
    shopt -s nullglob dotglob
    if ! glob_changes; then
      script=$(mktemp)
      trap 'rm -f "$script"' EXIT
      sed -e '/GLOB mismatch/d' \
          -e 's/^ *file(TOUCH_NOCREATE .*/cmake_policy(SET CMP0057 NEW)\nforeach(f IN LISTS NEW_GLOB OLD_GLOB)\nif(NOT f IN_LIST NEW_GLOB OR NOT f IN_LIST OLD_GLOB)\nmessage("${f}")\nendif()\nendforeach()/' \
          CMakeFiles/VerifyGlobs.cmake >"$script"
      mapfile -t globbed < <(cmake -P "$script" 2>&1)
    fi
    shopt -u nullglob dotglob
  fi
  # A globbed folder, or a folder in one, that this user may not read (bench/ or
  # a folder of it shut by root, say): he cannot see what is in it, and none of
  # it is the programs' source, which the dry run reads; root's next run takes
  # it in.
  readable() { [ -r "$1" ] && [ -x "$1" ]; }
  for file in "${globbed[@]}"; do
    if [ -d "$file" ] && ! readable "$file"; then continue; fi
    case $file in /*/*) readable "${file%/*}" || continue ;; esac
    changed+=("$file")
  done
  unbuilt=0
  commands=0
  while IFS= read -r line; do
    case $line in
      "ninja explain: "*" older than most recent input "*)
        file=${line##* older than most recent input }
        changed+=("${file% (*}") ;;
      "ninja explain: "*" has no in-edge and is missing")
        file=${line#ninja explain: }
        changed+=("${file% has no in-edge and is missing}") ;;
      "ninja explain: command line changed for "*) commands=1 ;;
      "ninja explain: deps for "*" are missing" | "ninja explain: output "*" doesn't exist" | \
        "ninja explain: stored deps info out of date for "*) unbuilt=1 ;;
      "ninja failed: "*) unbuilt=1 ;;
    esac
  done <&"$dry_run"
  exec {dry_run}<&-
  # The sources by their place in the tree, once each; a file the build made
  # newer than what it makes of it: a build cut short.
  names=()
  for file in "${changed[@]}"; do
    case $file in
      "$root/build/"* | [!/]*) unbuilt=1; continue ;;
      "$root/"*) file=${file#"$root/"} ;;
      *) continue ;;
    esac
    case " ${names[*]} " in *" $file "*) ;; *) names+=("$file") ;; esac
  done
  # A source dated in the future (copied from a machine whose clock ran ahead)
  # stays newer than what is built from it until that date; root's run dates it now.
  future=()
  if [ "${#names[@]}" -gt 0 ]; then
    while IFS= read -r file; do future+=("${file#"$root/"}"); done \
      < <(cd "$root" && find "${names[@]}" -maxdepth 0 -newermt now 2>/dev/null)
  fi
  others=()
  for file in "${names[@]}"; do
    case " ${future[*]} " in *" $file "*) ;; *) others+=("$file") ;; esac
  done
  said=()
  if [ "${#others[@]}" -gt 0 ]; then
    list=$(printf '、%s' "${others[@]:0:5}")
    [ "${#others[@]}" -le 5 ] || list="$list 等 ${#others[@]} 个文件"
    said+=("源代码有了改动：${list#、}")
  fi
  if [ "${#future[@]}" -gt 0 ]; then
    list=$(printf '、%s' "${future[@]:0:5}")
    [ "${#future[@]}" -le 5 ] || list="$list 等 ${#future[@]} 个文件"
    said+=("文件的修改时间在将来：${list#、}，root 运行 scripts/run.sh 时会把修改时间改为现在")
  fi
  if [ "${#said[@]}" -gt 0 ]; then
    list=$(printf '；%s' "${said[@]}")
    echo "${list#；}"
  elif [ "$commands" = 1 ]; then
    echo "编译的命令有了变动"
  elif [ "$unbuilt" = 1 ]; then
    echo "还没有构建，或上次构建没有完成"
  else
    exit 0
  fi
  exit 1
fi

# A file of the tree dated in the future (copied from a machine whose clock ran
# ahead) stays newer than what is built from it until that date: a source the
# build uses would be built again at every run, and one of CMake's own inputs
# would have the build tool configure anew without end. The tree is looked over
# for such files, which are dated now and said so: before a build that
# configures, or where one of CMake's inputs in the tree, or a folder where the
# build globs for files, is newer than the last look (build/tree-looked, dated
# as that look began; build/cmake-inputs.txt lists them, written anew whenever
# build.ninja is; a new input comes through an input changed or a glob); and
# after a build that did work, a source dated in the future being work at every
# build. A start with nothing to build looks at no other file.
looked="$root/build/tree-looked"
inputs="$root/build/cmake-inputs.txt"

# Looks over the tree; true when a file was dated now.
date_future_files() {
  local future=() dated=() file list
  while IFS= read -r -d '' file; do future+=("${file#"$root/"}"); done \
    < <(find "$root" \( -path "$root/build" -o -path "$root/.git" \) -prune -o -type f -newermt now -print0 2>/dev/null)
  for file in "${future[@]}"; do
    if touch -c -- "$root/$file" 2>/dev/null; then dated+=("$file"); else
      echo "scripts/build.sh：$file 的修改时间在将来，而无法改为现在；用到它的部分每次都会重新构建。" >&2
    fi
  done
  [ "${#dated[@]}" -gt 0 ] || return 1
  list=$(printf '、%s' "${dated[@]:0:5}")
  [ "${#dated[@]}" -le 5 ] || list="$list 等 ${#dated[@]} 个文件"
  echo "scripts/build.sh：文件的修改时间在将来，已改为现在：${list#、}" >&2
}

# Whether the tree is to be looked over before the build: never looked, the
# list not written since build.ninja, or something listed newer than the last look.
inputs_newer() {
  [[ -f $looked && -f $inputs && ! $root/build/build.ninja -nt $inputs ]] || return 0
  local path watched
  mapfile -t watched <"$inputs"
  for path in "${watched[@]}"; do [[ $path -nt $looked ]] && return 0; done
  return 1
}

# What inputs_newer compares: CMake's inputs in the tree (but those CMake
# makes in build/), and the folders on the way to each file the build globs for
# (a new folder changes the one above it).
note_inputs() {
  local line pattern folder IFS=
  local -A folders
  while read -r line; do
    case $line in "$root/build/"*) ;; *) echo "$line" ;; esac
  done < <(cmake_inputs)
  [ -f "$root/build/CMakeFiles/VerifyGlobs.cmake" ] || return 0
  shopt -s nullglob
  while read -r line; do
    case $line in *'file(GLOB'*' "'"$root"/*'")') ;; *) continue ;; esac
    pattern=${line#*'"'}; pattern=${pattern%'"'*}
    while pattern=${pattern%/*}; [[ $pattern == "$root"/* ]]; do
      for folder in $pattern; do [ -d "$folder" ] && folders[$folder]=1; done
    done
  done <"$root/build/CMakeFiles/VerifyGlobs.cmake"
  shopt -u nullglob
  printf '%s\n' "${!folders[@]}"
}

if [ "$configure" = 1 ] || inputs_newer; then
  # Dated before the look, so that what changes during it is newer.
  mkdir -p "$root/build"
  touch "$looked.new"
  date_future_files || true
  mv -f "$looked.new" "$looked"
fi

if [ "$configure" = 1 ]; then
  rm -f "$stamp"
  cmake -S "$root" -B "$root/build" "${options[@]}" >/dev/null
  printf '%s\n' "${options[@]}" >"$stamp"
fi
# FOLIUM_JOBS: how many compiles run at once (default: one per processor).
jobs=${FOLIUM_JOBS:-$(nproc 2>/dev/null || echo 2)}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The build tool itself, as `cmake --build` would run it, one process fewer; what
# it says is kept, to tell a warning taken as an error from another failure and
# a build that did work from one with nothing to do.
build() {
  ninja -C "$root/build" -j "$jobs" "$@" 2>&1 | tee "$log"
}
status=0
build "$@" || status=$?
if [ "$status" != 0 ] && [ "$#" -gt 0 ] &&
   grep -qiE "^${werror#-D}:[A-Z]*=(ON|TRUE|YES|Y|1)\$" "$root/build/CMakeCache.txt" 2>/dev/null &&
   grep -qE '\[-Werror|warnings being treated as errors' "$log"; then
  # Configured by the test command, whose warnings (GCC and Clang name the
  # switch, [-Werror=...] or [-Werror,...]) are errors: the run command's are not.
  echo "scripts/build.sh：编译器的警告使构建停止；现在重新配置（警告不再当作错误）并再构建一次。" >&2
  kept=$(grep -vxF -e "$werror=ON" -e "$werror=OFF" "$stamp" 2>/dev/null || true)
  rm -f "$stamp"
  cmake -S "$root" -B "$root/build" "$werror=OFF" >/dev/null
  printf '%s\n' ${kept:+"$kept"} "$werror=OFF" >"$stamp"
  status=0
  build "$@" || status=$?
fi
said=()
mapfile -t said <"$log"
if [ "$status" != 0 ] || [ "${#said[@]}" = 0 ] || [ "${said[-1]}" != "ninja: no work to do." ]; then
  if date_future_files && [ "$status" = 0 ]; then build "$@" || status=$?; fi
fi
if [ -f "$root/build/build.ninja" ] && [[ ! -f $inputs || $root/build/build.ninja -nt $inputs ]]; then
  note_inputs >"$inputs.new" && mv -f "$inputs.new" "$inputs"
fi
exit "$status"
