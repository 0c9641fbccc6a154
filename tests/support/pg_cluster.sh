#!/bin/sh
# A throwaway PostgreSQL server for the tests, on a Unix socket only.
#
#   pg_cluster.sh start STATEFILE        a fresh cluster in a folder of its own
#   pg_cluster.sh restart STATEFILE      fast restart ("the server went away")
#   pg_cluster.sh stopserver STATEFILE   stop it, keep its folder
#   pg_cluster.sh startserver STATEFILE  start it again after stopserver
#   pg_cluster.sh stop STATEFILE         stop it and remove everything
#
# STATEFILE receives shell lines DRAVELO_PG_DIR, DRAVELO_PG_HOST (the socket
# folder), DRAVELO_PG_PORT and DRAVELO_PG_BIN. The role "postgres" connects
# without a password; every other role needs its password, so that tests can
# see a wrong one refused. The database dravelo_gis_template holds PostGIS
# and is a template: CREATE DATABASE ... TEMPLATE dravelo_gis_template.
#
# CTest's cleanup test calls stop also after failed and crashed tests; should
# ctest itself be killed, a watcher the start left ends the server (and a
# later start ends one it finds recorded in STATEFILE).
#
# initdb refuses to run as root: as root, the cluster belongs to and runs as
# the system user postgres. Environment: DRAVELO_PG_BIN (the server's
# programs), DRAVELO_PG_PORT (it only names the socket file: nothing listens
# on TCP).
set -u

usage() {
  echo "usage: $0 start|restart|stopserver|startserver|stop STATEFILE" >&2
  exit 2
}

case $# in
  2) ;;
  4) [ "$1" = guard ] || usage ;;
  *) usage ;;
esac
command=$1
state=$2
case $state in
  /*) ;;
  *) state="$(pwd)/$state" ;;
esac
script="$(cd "$(dirname -- "$0")" && pwd)/$(basename -- "$0")"

# The server's user may not enter the caller's working folder.
cd / || exit 1
# Connection settings of the caller's environment must not steer the tools
# to another server.
unset PGHOST PGHOSTADDR PGPORT PGDATABASE PGUSER PGPASSWORD PGPASSFILE PGSERVICE PGSERVICEFILE PGOPTIONS PGDATA

if [ "$(id -u)" -eq 0 ]; then
  server_user=postgres
else
  server_user=
fi

as_server() {
  if [ -n "$server_user" ]; then
    runuser -u "$server_user" -- "$@"
  else
    "$@"
  fi
}

# A value as a shell word in single quotes.
shell_quote() {
  printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"
}

server_options() {
  echo "-p $port -k '$dir/sock' -c listen_addresses= -c fsync=off"
}

show_log() {
  if [ -f "$dir/log" ]; then
    echo "--- end of the server log ($dir/log) ---" >&2
    tail -n 40 "$dir/log" >&2
  fi
}

# Sends SIGNAL to PID if that process works on $dir (a stale pid file's
# number may belong to anyone by now).
end_ours() { # PID SIGNAL
  case $1 in
    ''|*[!0-9]*) return 0 ;;
  esac
  if tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null | grep -qF -- "$dir"; then
    kill "-$2" "$1" 2>/dev/null
  fi
}

# Stops the server of $dir whatever its state, then removes $dir.
discard() {
  if [ -f "$dir/pg/postmaster.pid" ]; then
    as_server "$bin/pg_ctl" -D "$dir/pg" -m immediate -w -t 30 stop >/dev/null 2>&1
    # pg_ctl gives up on a lock file it cannot act on: a postmaster still
    # running from this folder is ended by its process id.
    end_ours "$(head -n 1 "$dir/pg/postmaster.pid" 2>/dev/null)" KILL
  fi
  if [ -f "$dir/guard.pid" ]; then
    guard_pid=$(cat "$dir/guard.pid")
    [ "$guard_pid" = "$$" ] || end_ours "$guard_pid" TERM
  fi
  rm -rf "$dir"
}

# A state file of ours names a folder made by start, nothing else: a damaged
# one must never make stop remove anything but such a folder.
read_state() {
  DRAVELO_PG_DIR='' DRAVELO_PG_PORT='' DRAVELO_PG_BIN=''
  [ -r "$state" ] || return 1
  # shellcheck disable=SC1090
  . "$state" || return 1
  dir=$DRAVELO_PG_DIR
  port=$DRAVELO_PG_PORT
  bin=$DRAVELO_PG_BIN
  case $(basename -- "$dir") in
    dravelo-pg.*) ;;
    *) echo "$state does not name a test server folder: $dir" >&2; return 1 ;;
  esac
  [ -n "$port" ] && [ -n "$bin" ]
}

# A start that failed leaves nothing behind.
abandon() {
  discard
  rm -f "$state"
}

fail() {
  echo "pg_cluster.sh: $*" >&2
  show_log
}

write_state() {
  {
    echo "DRAVELO_PG_DIR=$(shell_quote "$dir")"
    echo "DRAVELO_PG_HOST=$(shell_quote "$dir/sock")"
    echo "DRAVELO_PG_PORT=$port"
    echo "DRAVELO_PG_BIN=$(shell_quote "$bin")"
  } >"$state"
}

start() {
  if [ -f "$state" ]; then
    # Left by a run that was killed before its cleanup: ended first.
    echo "pg_cluster.sh: ending the test server an earlier run left in $state" >&2
    stop_all
  fi
  bin=${DRAVELO_PG_BIN:-/usr/lib/postgresql/15/bin}
  port=${DRAVELO_PG_PORT:-54329}
  if [ ! -x "$bin/initdb" ] || [ ! -x "$bin/pg_ctl" ]; then
    echo "pg_cluster.sh: no PostgreSQL server programs in $bin (Debian package postgresql-15)" >&2
    return 1
  fi
  dir=$(mktemp -d "${TMPDIR:-/tmp}/dravelo-pg.XXXXXX") || return 1
  case $dir in
    *"'"*|*' '*)
      echo "pg_cluster.sh: the temporary folder $dir contains a quote or a space; set TMPDIR to a plain path" >&2
      rm -rf "$dir"
      return 1
      ;;
  esac
  # Written first, so that a start killed half way is still ended by stop.
  if ! write_state; then
    echo "pg_cluster.sh: cannot write $state" >&2
    rm -rf "$dir"
    return 1
  fi
  if [ -n "$server_user" ]; then
    chown "$server_user" "$dir" || { abandon; return 1; }
    if ! runuser -u "$server_user" -- test -w "$dir"; then
      echo "pg_cluster.sh: the user $server_user cannot reach $dir; set TMPDIR to a folder all users can enter" >&2
      abandon
      return 1
    fi
  fi
  as_server mkdir -m 700 "$dir/sock" || { abandon; return 1; }

  if ! as_server "$bin/initdb" -D "$dir/pg" -U postgres -A trust --no-sync \
      -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1; then
    fail "initdb failed:"
    cat "$dir/initdb.log" >&2
    abandon
    return 1
  fi
  # Local connections only; every role but the administrator proves itself.
  if ! printf '%s\n' 'local all postgres trust' 'local all all scram-sha-256' |
      as_server tee "$dir/pg/pg_hba.conf" >/dev/null; then
    fail "cannot write $dir/pg/pg_hba.conf"
    abandon
    return 1
  fi
  if ! as_server "$bin/pg_ctl" -D "$dir/pg" -w -t 60 -l "$dir/log" -o "$(server_options)" start >/dev/null; then
    fail "the server did not start"
    abandon
    return 1
  fi

  psql="$bin/psql -X -q -v ON_ERROR_STOP=1 -h $dir/sock -p $port -U postgres"
  if ! $psql -d postgres -c 'CREATE DATABASE dravelo_gis_template' >"$dir/setup.log" 2>&1 ||
     ! $psql -d dravelo_gis_template -c 'CREATE EXTENSION postgis' >>"$dir/setup.log" 2>&1 ||
     ! $psql -d postgres -c 'ALTER DATABASE dravelo_gis_template IS_TEMPLATE true' >>"$dir/setup.log" 2>&1; then
    fail "the PostGIS template could not be made (Debian package postgresql-15-postgis-3):"
    cat "$dir/setup.log" >&2
    abandon
    return 1
  fi

  # The run that started the server (ctest) may itself be killed before its
  # cleanup: a watcher in a session of its own ends the server then.
  setsid sh "$script" guard "$state" "$dir" "$PPID" </dev/null >/dev/null 2>&1 &
  echo $! >"$dir/guard.pid"
  echo "PostgreSQL test server running in $dir (socket folder $dir/sock, port $port)"
}

# Waits while the server's folder is there and the process that started it
# lives; when that process is gone first, ends the server. The state file
# may name a newer server by then: that one is left alone.
guard() {
  guarded=$1
  owner=$2
  read_state
  guarded_bin=$bin
  while [ -d "$guarded" ] && kill -0 "$owner" 2>/dev/null; do
    sleep 1
  done
  [ -d "$guarded" ] || return 0
  if read_state && [ "$dir" = "$guarded" ]; then
    stop_all
  else
    dir=$guarded
    bin=$guarded_bin
    discard
  fi
}

stop_all() {
  [ -f "$state" ] || return 0
  if read_state; then
    discard
  fi
  rm -f "$state"
}

# restart, stopserver, startserver: the server of the state file, its
# folder kept.
control() {
  if ! read_state; then
    echo "pg_cluster.sh: no test server recorded in $state" >&2
    return 1
  fi
  case $1 in
    restart) set -- -m fast -o "$(server_options)" restart ;;
    stopserver) set -- -m fast stop ;;
    startserver) set -- -o "$(server_options)" start ;;
  esac
  if ! as_server "$bin/pg_ctl" -D "$dir/pg" -w -t 60 -l "$dir/log" "$@" >/dev/null; then
    fail "pg_ctl $* failed"
    return 1
  fi
}

case $command in
  start) start ;;
  restart|stopserver|startserver) control "$command" ;;
  stop) stop_all; exit 0 ;;
  guard) guard "$3" "$4" ;;
  *) usage ;;
esac
