#!/usr/bin/env bash
# Sets up a machine, builds the programs (not the tests and benchmarks) and
# starts the suite on its embedded default (a SQLite database file). The first
# run creates the database and asks for the library's name and the first operator.
#
# A user who may not write build/ (a librarian, where root set the machine up
# and built the programs) only starts them: when the set-up and the build have
# nothing to do: the packages the suite needs installed (scripts/setup.sh
# --check) and nothing in the sources the build uses changed since the last
# build (scripts/build.sh --check programs). Otherwise he is told what is missing
# or changed and to have the system administrator run this once as root, and
# nothing starts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

# Whether this user may write what the build writes in build/.
may_write_build() {
  if [ ! -d "$build" ]; then
    [ -w "$root" ]
    return
  fi
  [ -w "$build" ] || return 1
  local file
  for file in configure-options.txt CMakeCache.txt build.ninja .ninja_log .ninja_deps; do
    if [ -e "$build/$file" ] && [ ! -w "$build/$file" ]; then return 1; fi
  done
}

if ! may_write_build; then
  # Both asked, side by side, so that root hears at once all there is to do;
  # the set-up's answer ends with its status.
  exec {setup_check}< <("$root/scripts/setup.sh" --check; echo "$?")
  why=()
  if ! changed=$("$root/scripts/build.sh" --check programs); then
    why+=("程序需要重新构建（${changed}）")
  elif [ ! -x "$build/bin/folium-start" ]; then
    why+=("程序需要重新构建（还没有构建）")
  fi
  mapfile -t -u "$setup_check" answer
  exec {setup_check}<&-
  if [ "${#answer[@]}" = 0 ] || [ "${answer[-1]}" != 0 ]; then
    why=("本机还没有设置好（${answer[0]:-}）" "${why[@]}")
  fi
  if [ "${#why[@]}" = 0 ]; then
    exec "$build/bin/folium-start" "$@"
  fi
  {
    joined=$(printf '；%s' "${why[@]}")
    echo "无法启动：${joined#；}，而您的账号不能写入构建文件夹 $build。"
    echo "请系统管理员以 root 身份运行一次：cd $root && scripts/run.sh"
    echo "（它安装、构建后也会启动程序，关闭即可），然后您再运行 scripts/run.sh。"
  } >&2
  exit 1
fi

"$root/scripts/setup.sh"
"$root/scripts/build.sh" programs
# Which settings file the programs use (the machine's in /etc/folium, or a user's
# own under ~/.config/folium) is decided by the programs themselves, all alike.
exec "$build/bin/folium-start" "$@"
