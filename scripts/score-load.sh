#!/usr/bin/env bash
# Measures korvane-scores over loopback, side by side with a trivial baseline server
# (server/load/baseline.py: Python's threading HTTP server answering the game's two requests
# without storing anything; once with Python's defaults, once with TCP_NODELAY), in one run:
#  - submissions per second from 8 and 64 clients sending results as players' games do:
#    each result a new player (a connection from an address of its own, the token and the
#    result on it, the connection left open afterwards); and from 8 clients with the
#    game's own HTTP client, each keeping its connection;
#  - the page's time at 1,000,000 stored results: the first page, page 100 and the last;
#  - a player's page read while 1,000 idle and 64 slow connections from other addresses
#    are open;
#  - the server's resident size while one client streams a 50 MB body (chunked, with a
#    length, and a POST without a length).
# Then checks that every acknowledged result is in the database. Usage:
#   bash scripts/score-load.sh [seconds per run (default 10)] [rows (default 1000000)]
#                              [another korvane-scores to compare, e.g. an older build]
set -euo pipefail
seconds="${1:-10}"
rows="${2:-1000000}"
other_bin="${3:-}"
source "$(dirname "$0")/server-tools.sh"

work="$(mktemp -d)"
server_pid=""
baseline_pid=""
other_pid=""
cleanup() {
  for pid in "$server_pid" "$baseline_pid" "$other_pid"; do
    if [[ -n "$pid" ]]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Waits for "listening on http://HOST:PORT" in a log and prints the port.
port_of() {
  for _ in $(seq 1 200); do
    grep -q "listening on" "$1" && break
    sleep 0.05
  done
  sed -n 's/.*listening on http:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p' "$1" | head -1
}

echo "seeding $rows results..."
"$load_bin" seed --db "$work/scores.db" --count "$rows"
before="$("$load_bin" count --db "$work/scores.db")"

# Every run has a server process of its own, and the machine a moment of rest after it, so
# that no run inherits another's threads or connections.
start() {  # name command... ; sets port and pid of the started server
  "${@:2}" >"$work/$1.log" 2>&1 &
  pid=$!
  port="$(port_of "$work/$1.log")"
  [[ -n "$port" ]] || { cat "$work/$1.log"; exit 1; }
}
stop() {  # pid
  kill -TERM "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
  sleep 2
}
[[ -z "$other_bin" ]] || cp "$work/scores.db" "$work/other.db"

echo
echo "== submissions, $seconds s each (korvane-scores stores each result on disk, the baselines store nothing)"
acknowledged=0
status=0
run() {  # label clients mode
  local out
  out="$("$load_bin" run --url "http://127.0.0.1:$port" --clients "$2" --seconds "$seconds" $3)" ||
    { [[ "$1" != korvane-scores* ]] || status=1; }
  echo "$1: $(echo "$out" | grep -v '^acknowledged=')"
  if [[ "$1" == korvane-scores* ]]; then
    acknowledged=$((acknowledged + $(echo "$out" | sed -n 's/^acknowledged=//p')))
  fi
}
all_servers() {  # clients mode
  start server "$server_bin" --port 0 --db "$work/scores.db" --rate-limit 0
  server_pid=$pid
  run "korvane-scores    " "$1" "$2"
  stop "$server_pid"
  server_pid=""
  if [[ -n "$other_bin" ]]; then
    start other "$other_bin" --port 0 --db "$work/other.db" --rate-limit 0
    other_pid=$pid
    run "compared server   " "$1" "$2"
    stop "$other_pid"
    other_pid=""
  fi
  start baseline python3 "$root/server/load/baseline.py" 0
  baseline_pid=$pid
  run "baseline          " "$1" "$2"
  stop "$baseline_pid"
  start nodelay python3 "$root/server/load/baseline.py" 0 --nodelay
  baseline_pid=$pid
  run "baseline, nodelay " "$1" "$2"
  stop "$baseline_pid"
  baseline_pid=""
}
echo "-- players as games make them: each result a new connection from an address of its own,"
echo "   the token and the result on it, and the connection left open afterwards"
all_servers 8 --leave-open
all_servers 64 --leave-open
echo "-- the game's own HTTP client (libcurl), 8 clients at one address, each keeping one"
echo "   connection for all its results (the server closes it after each result)"
all_servers 8 --keep-alive

start server "$server_bin" --port 0 --db "$work/scores.db" --rate-limit 0
server_pid=$pid
url="http://127.0.0.1:$port"
other_url=""
if [[ -n "$other_bin" ]]; then
  start other "$other_bin" --port 0 --db "$work/other.db" --rate-limit 0
  other_pid=$pid
  other_url="http://127.0.0.1:$port"
fi
port="${url##*:}"

echo
echo "== the page with $before results"
"$load_bin" page --url "$url" --times 50 --pages 1,100,last
if [[ -n "$other_url" ]]; then
  echo "-- the compared server"
  "$load_bin" page --url "$other_url" --times 50 --pages 1,100,last
fi

echo
echo "== a player's page beside a crowd"
"$load_bin" crowd --port "$port" --idle 1000 --slow 64 --times 20

echo
echo "== one client streaming a 50 MB body"
for kind in chunked length none; do
  "$load_bin" stream --port "$port" --pid "$server_pid" --mb 50 --kind "$kind"
done

kill -TERM "$server_pid"
wait "$server_pid"
server_pid=""
after="$("$load_bin" count --db "$work/scores.db")"
echo
if [[ "$after" -eq $((before + acknowledged)) ]]; then
  echo "stored: $after = $before + $acknowledged acknowledged; nothing lost"
else
  echo "LOST: $after stored, expected $((before + acknowledged))"
  exit 1
fi
exit "$status"
