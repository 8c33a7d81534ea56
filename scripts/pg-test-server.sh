#!/usr/bin/env bash
# Starts or stops the throw-away PostgreSQL cluster that the database tests use.
#   pg-test-server.sh start DIR   -> DIR/port holds the port on 127.0.0.1, DIR/cluster the data folder
#   pg-test-server.sh stop DIR
# The server refuses to run as root, so as root it runs as the `postgres` user.
set -euo pipefail
cmd=${1:?start or stop}
dir=${2:?state folder}
mkdir -p "$dir"

pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$pgbin/pg_ctl" ] || { echo "PostgreSQL server binaries not found (run scripts/setup.sh)" >&2; exit 1; }

as_server() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

# The cluster folder named in DIR/cluster, if it is one this script made: a state
# file left over from elsewhere never leads to removing another folder.
our_cluster() {
  local c
  c=$(cat "$dir/cluster" 2>/dev/null || true)
  case "$c" in
    *..* | */*/*/*) ;;
    /tmp/folium-pg.?*) echo "$c" ;;
  esac
}

case "$cmd" in
start)
  if [ -n "$(our_cluster)" ] && [ -d "$(our_cluster)" ]; then
    "$0" stop "$dir" || true
  fi
  rm -f "$dir/port"  # no port until this server answers
  cluster=$(mktemp -d /tmp/folium-pg.XXXXXX)
  chmod 755 "$cluster"
  [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$cluster"
  as_server "$pgbin/initdb" -D "$cluster/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
  echo "$cluster" >"$dir/cluster"
  for try in $(seq 1 20); do
    port=$(( 20000 + (RANDOM % 20000) ))
    if as_server "$pgbin/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -t 60 \
         -o "-p $port -k $cluster -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" \
         start >/dev/null 2>&1; then
      echo "$port" >"$dir/port"
      echo "PostgreSQL test server on 127.0.0.1:$port"
      exit 0
    fi
  done
  cat "$cluster/server.log" >&2 || true
  exit 1
  ;;
stop)
  cluster=$(our_cluster)
  if [ -n "$cluster" ]; then
    if [ -d "$cluster/data" ]; then
      as_server "$pgbin/pg_ctl" -D "$cluster/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$cluster"
  fi
  rm -f "$dir/cluster" "$dir/port"
  echo "PostgreSQL test server stopped"
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2; exit 2;;
esac
