#!/usr/bin/env bash
# Runs a few test programs, each with a temporary folder (TMPDIR) of its own, and
# fails when one of them leaves anything there or leaves a database of its own on
# the PostgreSQL test server: the database harness's templates, the every-window
# test's screen, a workbook's scratch. One run fails on purpose (no PostgreSQL
# server for it): what it made goes all the same. One is killed in the middle:
# the next test program takes away what it left.
#
#   scripts/check-leftovers.sh build/tests build/pgtest
set -euo pipefail
tests=${1:?folder of the test programs}
pgdir=${2:?state folder of the PostgreSQL test server}
port=$(cat "$pgdir/port")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Each run's TMPDIR may be read by all and written by its owner alone: the
# tests that run a piece as another user reach what they made there.
chmod 755 "$work"
failed=0

# The databases of process $1 on the test server (folium_template_<pid>_…, folium_test_<pid>_…).
server_databases() {
  psql -X -h 127.0.0.1 -p "$port" -U postgres -d postgres -Atc "select datname from pg_database" |
    grep -E "^folium_(template|test)_$1_" || true
}

# A TMPDIR for run $1 holding a file of the user's; its listing in $listing.
listing=""
new_tmpdir() {
  local tmp="$work/$1"
  mkdir -p "$tmp"
  chmod 755 "$tmp"
  echo "kept" >"$tmp/a file of the user's"
  listing=$(cd "$tmp" && find . | sort)
}

# check NAME LISTING PID...: the TMPDIR of NAME lists as LISTING, and the server
# holds nothing of the processes PID.
check() {
  local name=$1 before=$2 after left ok=1
  shift 2
  after=$(cd "$work/$name" && find . | sort)
  if [ "$before" != "$after" ]; then
    echo "FAIL $name left in TMPDIR:"
    diff <(echo "$before") <(echo "$after") | sed -n 's/^> /  /p' || true
    ok=0
  fi
  for pid in "$@"; do
    left=$(server_databases "$pid")
    if [ -n "$left" ]; then
      echo "FAIL $name left on the server:"
      echo "$left" | sed 's/^/  /'
      ok=0
    fi
  done
  if [ "$ok" -eq 1 ]; then echo "ok $name"; else failed=1; fi
}

# run NAME TMPDIR-NAME EXPECTED ENV... -- PROGRAM ARGS...: runs PROGRAM, which
# ends with 0 (EXPECTED pass) or not (EXPECTED fail); its pid in $ran.
ran=""
run() {
  local name=$1 tmp=$2 expected=$3 rc=0
  shift 3
  local env=()
  while [ "$1" != "--" ]; do env+=("$1"); shift; done
  shift
  env TMPDIR="$work/$tmp" "${env[@]}" "$@" >"$work/$name.log" 2>&1 &
  ran=$!
  wait "$ran" || rc=$?
  if { [ "$expected" = pass ] && [ "$rc" -ne 0 ]; } || { [ "$expected" = fail ] && [ "$rc" -eq 0 ]; }; then
    echo "FAIL $name: ended with $rc"
    tail -n 30 "$work/$name.log"
    failed=1
  fi
}

# Ends process $1 and every process below it as ctest ends a test at its time
# limit: each stopped, its children found by their parent and ended first, then
# killed (SIGKILL), so that no trap of theirs runs.
kill_tree() {
  local child
  kill -STOP "$1" 2>/dev/null || true
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do kill_tree "$child"; done
  kill -KILL "$1" 2>/dev/null || true
}

# A screen test killed at its limit, its screen up and a file of its own in its
# temporary folder: nothing of either is left, in /tmp or in TMPDIR.
new_tmpdir screen_killed
TMPDIR="$work/screen_killed" "$(dirname "$0")/with-window-manager.sh" \
  bash -c 'touch "$TMPDIR/made by the test"; echo "${DISPLAY#:}" >"$0"; exec tail -f /dev/null' "$work/display" \
  >"$work/screen_killed.log" 2>&1 &
screen=$!
while kill -0 "$screen" 2>/dev/null && [ ! -s "$work/display" ]; do sleep 0.1; done
n=$(cat "$work/display" 2>/dev/null || true)
kill_tree "$screen"
wait "$screen" 2>/dev/null || true
# What the screen of display $n left in /tmp.
screen_left() {
  local f
  for f in "/tmp/.X$n-lock" "/tmp/.X11-unix/X$n" "/tmp/.folium-screen-$n.lock"; do
    [ -e "$f" ] && echo "  $f"
  done
  true
}
if [ -z "$n" ]; then
  echo "FAIL screen_killed: the screen did not come up"
  cat "$work/screen_killed.log"
  failed=1
else
  # The clean-up after the kill is the keeper's, which ends within a second or
  # two of the script: waited for until nothing is left, a minute at most.
  for _ in $(seq 600); do
    [ -z "$(screen_left)" ] && [ "$(cd "$work/screen_killed" && find . | sort)" = "$listing" ] && break
    sleep 0.1
  done
  if [ -n "$(screen_left)" ]; then
    echo "FAIL screen_killed left in /tmp a minute after the kill:"
    screen_left
    failed=1
  fi
  check screen_killed "$listing"
fi

# Exports as an operator who may not write his temporary folder, on both databases.
new_tmpdir protected_file
run protected_file protected_file pass -- "$tests/quillset_protected_file_tests"
check protected_file "$listing" "$ran"

# Windows in child processes on a screen of their own, on both databases.
new_tmpdir every_window
run every_window every_window pass -- "$tests/common_forms_every_window_tests"
check every_window "$listing" "$ran"

# A run whose PostgreSQL cases fail: no server for it.
new_tmpdir failing
run failing failing fail FOLIUM_PG_DIR="$work/no-server" -- "$tests/catsave_db_tests"
check failing "$listing" "$ran"

# A run killed once it has made its templates; the next run in that TMPDIR.
new_tmpdir killed
TMPDIR="$work/killed" "$tests/catsave_db_tests" >"$work/killed.log" 2>&1 &
killed=$!
while kill -0 "$killed" 2>/dev/null; do
  if compgen -G "$work/killed/*/template_*.db" >/dev/null &&
     server_databases "$killed" | grep -q "^folium_template_"; then
    break
  fi
  sleep 0.1
done
kill -KILL "$killed" 2>/dev/null || true
wait "$killed" 2>/dev/null || true
run after_killed killed pass -- "$tests/catsave_db_tests" --gtest_filter='*/PostgreSQL'
check killed "$listing" "$killed" "$ran"

exit "$failed"
