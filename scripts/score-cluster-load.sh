#!/usr/bin/env bash
# Measures how the world table grows past one process, side by side in one run, on a real
# PostgreSQL cluster and nginx with the shipped site, both started on loopback for the run
# (tests/server/services.sh) and stopped at its end:
#   sqlite            one korvane-scores process on a SQLite file
#   postgres          one process on a PostgreSQL database
#   postgres, nginx   the same one process behind nginx (what nginx costs)
#   2 x postgres      two processes on one PostgreSQL database behind nginx
#   2 x sqlite        two processes on one SQLite file behind nginx
# Each takes submissions from C players at a time as games send them (each result a new
# player: a connection from an address of its own, the token and the result on it, left
# open afterwards). The configurations take turns, round after round, and each round starts
# its processes afresh; the median of the rounds is printed. Every table starts with the
# same number of stored results, and at the end every acknowledged result must be stored.
# Usage:
#   bash scripts/score-cluster-load.sh [seconds per run (10)] [rounds (3)] [players at a time (64)]
#                                      [rows to start with (100000)]
set -euo pipefail
seconds="${1:-10}"
rounds="${2:-3}"
clients="${3:-64}"
rows="${4:-100000}"
source "$(dirname "$0")/server-tools.sh"

work="$(mktemp -d)"
pids=()
stop_servers() {
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pids=()
}
cleanup() {
  stop_servers
  bash "$root/tests/server/services.sh" stop "$work/services" || true
  rm -rf "$work"
}
trap cleanup EXIT

bash "$root/tests/server/services.sh" start "$work/services"
# shellcheck disable=SC1091
source "$work/services/services.env"
read -r up1 up2 <<<"$KORVANE_UPSTREAM_PORTS"
admin="postgresql://korvane_admin@127.0.0.1:$KORVANE_PG_PORT/postgres?passfile=$KORVANE_PG_PASSFILE"
pg_uri() { echo "postgresql://korvane@127.0.0.1:$KORVANE_PG_PORT/$1?passfile=$KORVANE_PG_PASSFILE"; }
psql -q -v ON_ERROR_STOP=1 "$admin" -c "CREATE DATABASE one OWNER korvane" \
  -c "CREATE DATABASE two OWNER korvane" >/dev/null

declare -A database=(
  [sqlite]="$work/one.db" [postgres]="$(pg_uri one)" [postgres_nginx]="$(pg_uri one)"
  [postgres_2]="$(pg_uri two)" [sqlite_2]="$work/two.db"
)
declare -A label=(
  [sqlite]="sqlite, 1 process          " [postgres]="postgres, 1 process        "
  [postgres_nginx]="postgres, 1 behind nginx   " [postgres_2]="postgres, 2 behind nginx   "
  [sqlite_2]="sqlite, 2 behind nginx     "
)
configs=(sqlite postgres postgres_nginx postgres_2 sqlite_2)

echo "seeding $rows results into each table..."
for db in "$work/one.db" "$work/two.db" "$(pg_uri one)" "$(pg_uri two)"; do
  "$load_bin" seed --db "$db" --count "$rows" >/dev/null
done
declare -A before
for db in "$work/one.db" "$work/two.db" "$(pg_uri one)" "$(pg_uri two)"; do
  before[$db]="$("$load_bin" count --db "$db")"
done
declare -A acknowledged

# Starts one process on port (0: any) for db; sets started_port to the port it took.
start_server() {  # db port log
  "$server_bin" --port "$2" --db "$1" --trust-proxy 127.0.0.1 >"$3" 2>&1 &
  pids+=($!)
  for _ in $(seq 1 200); do grep -q "listening on" "$3" && break; sleep 0.05; done
  started_port="$(sed -n 's/.*listening on http:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p' "$3" | head -1)"
  [[ -n "$started_port" ]] || { cat "$3"; exit 1; }
}

run_config() {  # config round
  local config="$1" db="${database[$1]}" port
  case "$config" in
    sqlite | postgres)
      start_server "$db" 0 "$work/$config.log"
      port="$started_port" ;;
    postgres_nginx)
      start_server "$db" "$up1" "$work/$config.log"
      port="$KORVANE_NGINX_PORT" ;;
    *)
      start_server "$db" "$up1" "$work/$config-a.log"
      start_server "$db" "$up2" "$work/$config-b.log"
      port="$KORVANE_NGINX_PORT" ;;
  esac
  local out
  out="$("$load_bin" run --url "http://127.0.0.1:$port" --clients "$clients" --seconds "$seconds" --leave-open || true)"
  stop_servers
  acknowledged[$db]=$((${acknowledged[$db]:-0} + $(echo "$out" | sed -n 's/^acknowledged=//p')))
  echo "$out" | sed -n 's/.* \([0-9]*\) submissions\/s.*median \([0-9.]*\) ms, p99 \([0-9.]*\) ms.*/\1 \2 \3/p;s/.* \([0-9]*\) failed,.*/failed \1/p' \
    >>"$work/$config.results"
  echo "  round $2, ${label[$config]}: $(echo "$out" | grep -v '^acknowledged=' | sed 's/^clients [0-9]* ([^)]*), //')"
  # nginx forgets the failure state of its upstreams after 5 s; the machine rests a moment.
  sleep 6
}

echo
echo "== $clients players at a time, $seconds s per run, $rounds rounds"
for round in $(seq 1 "$rounds"); do
  for config in "${configs[@]}"; do run_config "$config" "$round"; done
done

echo
echo "== medians over $rounds rounds"
printf '  %-28s %16s %14s %12s\n' "" "submissions/s" "median ms" "p99 ms"
for config in "${configs[@]}"; do
  median() { grep -v failed "$work/$config.results" | awk "{print \$$1}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
  printf '  %-28s %16s %14s %12s\n' "${label[$config]}" "$(median 1)" "$(median 2)" "$(median 3)"
done

echo
status=0
for db in "$work/one.db" "$work/two.db" "$(pg_uri one)" "$(pg_uri two)"; do
  after="$("$load_bin" count --db "$db")"
  expected=$((${before[$db]} + ${acknowledged[$db]:-0}))
  name="${db%%\?*}"
  if [[ "$after" -eq "$expected" ]]; then
    echo "stored in $name: $after = ${before[$db]} + ${acknowledged[$db]:-0} acknowledged; nothing lost"
  else
    echo "MISMATCH in $name: $after stored, $expected expected"
    status=1
  fi
done
exit "$status"
