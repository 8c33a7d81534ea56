#!/usr/bin/env bash
# Runs one benchmark program of two builds (two heads of the code) side by side:
# fresh processes, interleaved (now, before, now, before …), each head on its own
# copy of the same generated library, the machine's load noted before each run.
#
#   bench/bigdb/side_by_side.sh copies SIZE NOW_NAME BEFORE_NAME
#       copies the kept library bigdb_SIZE (SQLite file in $FOLIUM_BIGDB_DIR, and the
#       database of that name on the server of $FOLIUM_PG_DIR) as NOW_NAME and
#       BEFORE_NAME, each made anew; a newer program upgrades its copy on first use,
#       after which the older cannot open it.
#   bench/bigdb/side_by_side.sh run ROUNDS PROGRAM NOW_BUILD NOW_NAME BEFORE_BUILD BEFORE_NAME [benchmark args…]
#       runs NOW_BUILD/bench/PROGRAM and BEFORE_BUILD/bench/PROGRAM ROUNDS times each,
#       and prints one line per benchmark and run: round, head, load, then its counters.
#
# FOLIUM_BIGDB_DIR, FOLIUM_PG_DIR and FOLIUM_BIGDB_SIZE are passed on as they are.
set -euo pipefail
cmd=${1:?copies or run}
shift

copies() {
  local size=${1:?size} now=${2:?name} before=${3:?name}
  local dir=${FOLIUM_BIGDB_DIR:?the folder of the SQLite libraries}
  local port
  port=$(cat "${FOLIUM_PG_DIR:?the state folder of the PostgreSQL server}/port")
  for name in "$now" "$before"; do
    if [ -f "$dir/bigdb_$size.sqlite" ]; then
      rm -f "$dir/$name.sqlite" "$dir/$name.sqlite-wal" "$dir/$name.sqlite-shm"
      cp "$dir/bigdb_$size.sqlite" "$dir/$name.sqlite.part" && mv "$dir/$name.sqlite.part" "$dir/$name.sqlite"
    fi
    # Names of the caller's choosing: plain lower-case identifiers are asked for.
    case "$name$size" in *[!a-z0-9_]*) echo "names are lower-case letters, digits and _" >&2; exit 2 ;; esac
    if psql -X -h 127.0.0.1 -p "$port" -U postgres -d postgres -Atc "select 1 from pg_database where datname = 'bigdb_$size'" | grep -q 1; then
      psql -X -q -h 127.0.0.1 -p "$port" -U postgres -d postgres -c "drop database if exists $name with (force)"
      psql -X -q -h 127.0.0.1 -p "$port" -U postgres -d postgres -c "create database $name template bigdb_$size"
    fi
  done
}

# A benchmark program's JSON output as lines of counters.
counters='
import json, sys
try:
    data = json.load(open(sys.argv[1]))
except ValueError:
    print("(no result)")
    sys.exit(0)
skip = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
        "family_index", "per_family_instance_index", "time_unit", "aggregate_name"}
for b in data.get("benchmarks", []):
    if "error_message" in b:
        print(b["name"], "error:", b["error_message"])
        continue
    parts = ["%s=%s" % (k, round(v, 2) if isinstance(v, float) else v) for k, v in b.items() if k not in skip]
    print(b["name"], " ".join(parts))
'

load() { cut -d' ' -f1 /proc/loadavg; }

# One run of a head: its counters of each benchmark, as "name key=value …".
one() {
  local build=$1 name=$2 program=$3
  shift 3
  local out
  out=$(mktemp)
  FOLIUM_BIGDB_NAME=$name "$build/bench/$program" --benchmark_format=json "$@" >"$out" 2>/dev/null || true
  python3 -c "$counters" "$out"
  rm -f "$out"
}

run() {
  local rounds=${1:?rounds} program=${2:?program} nowBuild=${3:?build} nowName=${4:?name}
  local beforeBuild=${5:?build} beforeName=${6:?name}
  shift 6
  for round in $(seq 1 "$rounds"); do
    for head in now before; do
      local build=$nowBuild name=$nowName
      [ "$head" = before ] && build=$beforeBuild name=$beforeName
      local at
      at=$(load)
      one "$build" "$name" "$program" "$@" | sed "s/^/round $round $head load $at: /"
    done
  done
}

case "$cmd" in
  copies) copies "$@" ;;
  run) run "$@" ;;
  *) echo "copies or run" >&2; exit 2 ;;
esac
