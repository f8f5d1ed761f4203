#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the records tests: pg_cluster.sh start|stop INFO_FILE.
# start makes a cluster in a new temporary folder that listens only on a Unix socket there, and
# writes "<folder> <port>" into INFO_FILE; stop stops it and removes the folder. PostgreSQL will
# not run as root: as root the cluster belongs to the postgres system user.
set -euo pipefail
bin=${QX_PG_BIN:-/usr/lib/postgresql/15/bin}
info=$2
port=55433

as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  as_owner=(runuser -u postgres --)
fi

case $1 in
start)
  if [ -f "$info" ]; then # a cluster an interrupted run left behind
    "$0" stop "$info" || true
  fi
  dir=$(mktemp -d /tmp/qxrecords-pg.XXXXXX)
  chmod 700 "$dir"
  [ "$(id -u)" -ne 0 ] || chown postgres: "$dir"
  "${as_owner[@]}" "$bin/initdb" -D "$dir/data" -A trust -U postgres -E UTF8 --no-sync >"$dir/initdb.log"
  "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
    -o "-k $dir -p $port -c listen_addresses= -c fsync=off" start >/dev/null
  echo "$dir $port" >"$info"
  ;;
stop)
  [ -f "$info" ] || exit 0
  read -r dir _ <"$info"
  "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
  rm -rf "$dir" "$info"
  ;;
*)
  echo "usage: $0 start|stop INFO_FILE" >&2
  exit 2
  ;;
esac
