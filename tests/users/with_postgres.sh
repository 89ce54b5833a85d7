#!/usr/bin/env bash
# Runs the PostgreSQL cases of the user store tests against a throw-away
# server on loopback: a fresh cluster in a temporary folder, password
# authentication over TCP with the password in a PGPASSFILE (never in the
# settings or the data source), stopped and removed afterwards.
# usage: with_postgres.sh TEST_BINARY...
# Exit 77 (skipped) when no server can be started here.
set -uo pipefail

skip() { echo "with_postgres: $*; skipping" >&2; exit 77; }

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bindir" ] && [ -x "$bindir/initdb" ] || skip "no PostgreSQL server installed"

work=$(mktemp -d /tmp/ocularis-pg-XXXXXX) || skip "no temporary folder"
# The server refuses to run as root: run it as the postgres account then.
as_server=()
if [ "$(id -u)" -eq 0 ]; then
  id postgres >/dev/null 2>&1 || skip "running as root without a postgres account"
  chown postgres: "$work"
  as_server=(runuser -u postgres --)
fi
cleanup() {
  "${as_server[@]}" "$bindir/pg_ctl" -D "$work/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
printf '%s\n' "$password" >"$work/pw"
chmod 600 "$work/pw"
[ ${#as_server[@]} -gt 0 ] && chown postgres: "$work/pw"
"${as_server[@]}" "$bindir/initdb" -D "$work/data" -U postgres --pwfile="$work/pw" \
  --auth-local=trust --auth-host=scram-sha-256 --no-sync -E UTF8 --locale=C.UTF-8 >"$work/initdb.log" 2>&1 ||
  { cat "$work/initdb.log" >&2; skip "initdb failed"; }

port=""
for candidate in $(shuf -i 20000-60000 -n 10); do
  if "${as_server[@]}" "$bindir/pg_ctl" -D "$work/data" -l "$work/server.log" -w -t 30 \
    -o "-p $candidate -k $work -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null 2>&1; then
    port=$candidate
    break
  fi
done
[ -n "$port" ] || { cat "$work/server.log" >&2 2>/dev/null; skip "the server does not start"; }

"${as_server[@]}" "$bindir/psql" -h "$work" -p "$port" -U postgres -d postgres -v ON_ERROR_STOP=1 -q \
  -c "CREATE ROLE ocularis LOGIN PASSWORD '$password'" -c "CREATE DATABASE ocularis OWNER ocularis" ||
  skip "cannot create the test database"

export PGPASSFILE="$work/pgpass"
printf '127.0.0.1:%s:ocularis:ocularis:%s\n' "$port" "$password" >"$PGPASSFILE"
chmod 600 "$PGPASSFILE"
export OCULARIS_TEST_PG_ATTRIBUTES="Servername=127.0.0.1;Port=$port;Database=ocularis;Username=ocularis;SSLmode=disable"

# The PostgreSQL driver leaves some of its own allocations to the process
# end; they are not ours to free.
printf 'leak:psqlodbcw.so\nleak:psqlodbca.so\n' >"$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

status=0
for binary in "$@"; do
  "$binary" --gtest_filter='*/PostgreSQL' --gtest_brief=1 || status=1
done
exit $status
