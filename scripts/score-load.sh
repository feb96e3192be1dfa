#!/usr/bin/env bash
# Measures korvane-scores over loopback: a table of 100,000 stored results, several
# clients sending results as the game does for a bounded time (first on a new connection
# per submission, as games do, then each client on one kept connection), and the page's
# time before and after.
# Checks that every acknowledged result is in the database. Usage:
#   bash scripts/score-load.sh [seconds (default 10)] [clients (default 8)]
set -euo pipefail
seconds="${1:-10}"
clients="${2:-8}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
build_log="$(mktemp)"
cmake --build "$build" --target korvane-scores korvane-scores-load -j2 >"$build_log" 2>&1 || { cat "$build_log"; exit 1; }
rm -f "$build_log"
server_bin="$build/server/korvane-scores"
load_bin="$build/server/korvane-scores-load"

work="$(mktemp -d)"
server_pid=""
cleanup() {
  if [[ -n "$server_pid" ]]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$load_bin" seed --db "$work/scores.db" --count 100000
before="$("$load_bin" count --db "$work/scores.db")"

"$server_bin" --port 0 --db "$work/scores.db" --rate-limit 0 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 1 100); do
  grep -q "listening on" "$work/server.log" && break
  sleep 0.05
done
port="$(sed -n 's/.*listening on http:\/\/127\.0\.0\.1:\([0-9]*\),.*/\1/p' "$work/server.log")"
[[ -n "$port" ]] || { cat "$work/server.log"; exit 1; }
url="http://127.0.0.1:$port"

echo "page with $before results:"
"$load_bin" page --url "$url" --times 200
echo "submissions:"
acknowledged=0
for mode in "" --keep-alive; do
  run_output="$("$load_bin" run --url "$url" --clients "$clients" --seconds "$seconds" $mode)" || status=$?
  echo "$run_output" | grep -v '^acknowledged='
  acknowledged=$((acknowledged + $(echo "$run_output" | sed -n 's/^acknowledged=//p')))
done
echo "page with $((before + acknowledged)) results:"
"$load_bin" page --url "$url" --times 200

kill -TERM "$server_pid"
wait "$server_pid"
server_pid=""
after="$("$load_bin" count --db "$work/scores.db")"
echo "log lines: $(grep -c ' GET ' "$work/server.log")"
if [[ "$after" -eq $((before + acknowledged)) ]]; then
  echo "stored: $after = $before + $acknowledged acknowledged; nothing lost"
else
  echo "LOST: $after stored, expected $((before + acknowledged))"
  exit 1
fi
exit "${status:-0}"
