#!/usr/bin/env bash
# Starts the world-table server korvane-scores, building it first when needed. Arguments
# go to the server (see --help); without any it listens on 127.0.0.1:8642 and keeps its
# results in korvane-scores.db in the current folder. Ctrl+C or SIGTERM stops it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
build_log="$(mktemp)"
cmake --build "$build" --target korvane-scores -j2 >"$build_log" 2>&1 || { cat "$build_log"; exit 1; }
rm -f "$build_log"
exec "$build/server/korvane-scores" "$@"
