#!/usr/bin/env bash
# Starts or stops the throw-away PostgreSQL cluster that the database tests use.
#   pg-test-server.sh start DIR [PORT]  -> DIR/port holds the port on 127.0.0.1, DIR/cluster the data folder
#                                          (PORT: that port, as another server at a halted one's address)
#   pg-test-server.sh stop DIR
#   pg-test-server.sh halt DIR fast|immediate   -> the server stopped, its cluster kept
#   pg-test-server.sh resume DIR                -> the same server started again on its port
# The server refuses to run as root, so as root it runs as the `postgres` user.
#
# Run as root where network namespaces can be made, the server also listens on
# the host's end of a veth pair whose other end is in a namespace of its own, a
# second host, from which logins with a password may connect: DIR/netns holds
# "<namespace> <server's address> <namespace's address> <namespace's link>", so that
# a test can connect from there and cut the line. Otherwise DIR/netns-missing says
# why. The addresses are a /30 of 198.18.0.0/16 (kept for tests of networks), on
# this machine only; stop removes the namespace and so the pair. With
# FOLIUM_PG_NO_NETNS=1 (a second server, standing for another machine) none is made.
set -euo pipefail
cmd=${1:?start or stop}
dir=${2:?state folder}
mkdir -p "$dir"

pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$pgbin/pg_ctl" ] || { echo "PostgreSQL server binaries not found (run scripts/setup.sh)" >&2; exit 1; }

# pg_ctl -w waits for the server to answer (or to be gone) and returns at once
# when its process dies. Its own limit is set beyond any test's (it has no "none"),
# so that the caller's time limit is the only bound: a busy machine's slow start
# is waited for, not taken for a failure.
wait_seconds=86400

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

# A second host in a namespace named after the cluster folder $1; prints its line
# of DIR/netns, or says on stderr why none was made.
make_netns() {
  local base name hostlink peerlink a b hostaddr peeraddr try
  [ "${FOLIUM_PG_NO_NETNS:-}" != 1 ] || { echo "none asked for (FOLIUM_PG_NO_NETNS=1)" >&2; return 1; }
  [ "$(id -u)" -eq 0 ] || { echo "not run as root: network namespaces need root" >&2; return 1; }
  command -v ip >/dev/null || { echo "no ip command (Debian package iproute2)" >&2; return 1; }
  base=${1##*/folium-pg.}
  name="folium-pg.$base"
  hostlink="fpg${base}h"
  peerlink="fpg${base}n"
  for try in $(seq 1 20); do
    a=$(( RANDOM % 256 )); b=$(( (RANDOM % 64) * 4 ))
    hostaddr="198.18.$a.$(( b + 1 ))"; peeraddr="198.18.$a.$(( b + 2 ))"
    ip -4 -o addr show | grep -qF " 198.18.$a.$(( b + 1 ))/" || break
  done
  if ! { ip netns add "$name" &&
         ip link add "$hostlink" type veth peer name "$peerlink" netns "$name" &&
         ip addr add "$hostaddr/30" dev "$hostlink" && ip link set "$hostlink" up &&
         ip -n "$name" addr add "$peeraddr/30" dev "$peerlink" && ip -n "$name" link set "$peerlink" up &&
         ip -n "$name" link set lo up; } >/dev/null; then
    ip netns del "$name" 2>/dev/null || true
    ip link del "$hostlink" 2>/dev/null || true
    return 1
  fi
  echo "$name $hostaddr $peeraddr $peerlink"
}

# Namespaces of clusters that are gone (a run that never stopped its server).
drop_stale_netns() {
  local ns
  [ "$(id -u)" -eq 0 ] && command -v ip >/dev/null || return 0
  for ns in $(ip netns list 2>/dev/null | awk '{print $1}' | grep '^folium-pg\.' || true); do
    [ -d "/tmp/$ns" ] || ip netns del "$ns" 2>/dev/null || true
  done
}

drop_netns() {
  local ns
  ns=$(awk '{print $1}' "$dir/netns" 2>/dev/null || true)
  case "$ns" in
    folium-pg.?*) ip netns del "$ns" 2>/dev/null || true ;;
  esac
  rm -f "$dir/netns" "$dir/netns-missing"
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
  # -N: a throw-away cluster's files need not be synced to disk, which a busy
  # machine makes slow (a server stopped as a crash does still finds them).
  as_server "$pgbin/initdb" -N -D "$cluster/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
  echo "$cluster" >"$dir/cluster"
  # A server given LOCPATH (the tests' own locale, scripts/make-test-locale.sh)
  # reads its locales there. Where the server's user may not (a clone inside a
  # home folder of mode 0700, the server run as `postgres`), it gets a copy in
  # its cluster's folder, which goes with the cluster.
  rm -f "$dir/locpath"
  if [ -n "${LOCPATH:-}" ] && [ -d "$LOCPATH" ] && ! as_server test -r "$LOCPATH" -a -x "$LOCPATH" 2>/dev/null; then
    cp -R "$LOCPATH" "$cluster/locale"
    chmod -R a+rX "$cluster/locale"
    export LOCPATH="$cluster/locale"
  fi
  [ -z "${LOCPATH:-}" ] || echo "$LOCPATH" >"$dir/locpath"
  drop_stale_netns
  rm -f "$dir/netns" "$dir/netns-missing"
  listen=127.0.0.1
  if netns=$(make_netns "$cluster" 2>"$dir/netns-missing"); then
    rm -f "$dir/netns-missing"
    echo "$netns" >"$dir/netns"
    read -r _ hostaddr peeraddr _ <<<"$netns"
    listen="127.0.0.1,$hostaddr"
    echo "host all all $peeraddr/32 scram-sha-256" >>"$cluster/data/pg_hba.conf"
  fi
  for try in $(seq 1 20); do
    port=${3:-$(( 20000 + (RANDOM % 20000) ))}
    # Commits are not synced to disk (a throw-away server), but where a test stops the
    # server as a crash does and counts what was stored (FOLIUM_PG_DURABLE=1).
    if [ "${FOLIUM_PG_DURABLE:-}" = 1 ]; then durability=""; else
      durability="-c fsync=off -c synchronous_commit=off -c full_page_writes=off"; fi
    opts="-p $port -k $cluster -c listen_addresses=$listen $durability -c max_connections=300"
    if as_server "$pgbin/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -t "$wait_seconds" -o "$opts" \
         start >/dev/null 2>&1; then
      echo "$opts" >"$dir/options"
      echo "$port" >"$dir/port"
      echo "PostgreSQL test server on 127.0.0.1:$port"
      if [ -s "$dir/netns" ]; then
        echo "  and on $hostaddr:$port, reached from the namespace $(awk '{print $1}' "$dir/netns")"
      else
        echo "  (no second host: $(cat "$dir/netns-missing" 2>/dev/null))"
      fi
      exit 0
    fi
  done
  cat "$cluster/server.log" >&2 || true
  drop_netns
  exit 1
  ;;
halt)
  # A restart as a nightly maintenance or a crash leaves it: the sessions ended
  # (fast: told so; immediate: cut), the data kept for resume.
  mode=${3:?fast or immediate}
  case "$mode" in fast | immediate) ;; *) echo "halt: fast or immediate" >&2; exit 2;; esac
  cluster=$(our_cluster)
  [ -n "$cluster" ] && [ -d "$cluster/data" ] || { echo "no server in $dir" >&2; exit 1; }
  as_server "$pgbin/pg_ctl" -D "$cluster/data" -m "$mode" -w -t "$wait_seconds" stop >/dev/null
  ;;
resume)
  cluster=$(our_cluster)
  [ -n "$cluster" ] && [ -s "$dir/options" ] || { echo "no halted server in $dir" >&2; exit 1; }
  if [ -s "$dir/locpath" ]; then export LOCPATH; LOCPATH=$(cat "$dir/locpath"); fi
  as_server "$pgbin/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -t "$wait_seconds" -o "$(cat "$dir/options")" start >/dev/null
  ;;
stop)
  cluster=$(our_cluster)
  if [ -n "$cluster" ]; then
    if [ -d "$cluster/data" ]; then
      as_server "$pgbin/pg_ctl" -D "$cluster/data" -m immediate -w -t "$wait_seconds" stop >/dev/null 2>&1 || true
    fi
    rm -rf "$cluster"
  fi
  drop_netns
  rm -f "$dir/cluster" "$dir/port" "$dir/options" "$dir/netns" "$dir/netns-missing" "$dir/initdb.log" "$dir/locpath"
  echo "PostgreSQL test server stopped"
  ;;
*)
  echo "usage: $0 start|stop|resume DIR, or halt DIR fast|immediate" >&2; exit 2;;
esac
