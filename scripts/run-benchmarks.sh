#!/usr/bin/env bash
# Runs every benchmark in bench/ and prints the median of several repetitions of each case.
# The presentation benchmark needs an X server and runs in a virtual one.
# Usage: scripts/run-benchmarks.sh [build folder] [extra Google Benchmark options]
# REPETITIONS sets the number of repetitions (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
shift || true
options=(--benchmark_repetitions="${REPETITIONS:-5}" --benchmark_report_aggregates_only=true "$@")
cd "$build/game"   # the benchmarks read the pack and the tunes from the run folder
# Only the medians (and the per-voice slope of the mixer) are printed.
medians() { grep -E '^Benchmark|_median|_BigO' || true; }
for bench in ../bench/bench_*; do
  echo "== $(basename "$bench")"
  if [ "$(basename "$bench")" = bench_present ]; then
    xvfb-run -a -s "-screen 0 1280x1024x24" "$bench" "${options[@]}" 2>&1 | medians
  else
    "$bench" "${options[@]}" 2>&1 | medians
  fi
done
