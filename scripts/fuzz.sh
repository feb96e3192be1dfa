#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (in build-fuzz/) and runs each one for
# SECONDS seconds, one after the other. Usage: scripts/fuzz.sh SECONDS [NAME...]
#   NAME   only these targets (fuzz_NAME), e.g. "bmp pack"; all of them by default
# Each target starts from its seeds (written fresh by korvane-fuzz-seeds) and from what
# earlier runs found, kept in build-fuzz/fuzz-corpus/NAME. SECONDS 0 runs every target
# once over its seeds only: the regression run of the test command.
#
# Prints "<target>: ok, N runs" for each target. A crash, failed check, leak, hang or
# out-of-memory prints the end of the target's log and the reproducer's path (kept in
# build-fuzz/fuzz-findings/), and the script exits non-zero after the last target.
# Reproduce one with: build-fuzz/fuzz/fuzz_NAME PATH
set -euo pipefail
if [[ $# -lt 1 || ! "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh SECONDS [NAME...]" >&2
  exit 2
fi
seconds="$1"
shift
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
bash "$root/scripts/deps.sh"

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_FUZZ=ON \
    -DKORVANE_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
fi
build_log="$build/fuzz-build.log"
cmake --build "$build" --target korvane_fuzz -j"$(nproc)" >"$build_log" 2>&1 ||
  { tail -n 60 "$build_log"; echo "fuzz: the build failed (log: $build_log)" >&2; exit 1; }

# Seeds and the targets' temporary files (the pack, tune and config targets write every
# input to one) live in folders of this run, so that two runs of the script can fuzz
# different targets at once. The temporary files go to memory where it can hold them: the
# settings target saves (and flushes to the disk) on every input.
run="$(mktemp -d "$build/fuzz-run.XXXXXX")"
scratch="$run/tmp"
if [[ -d /dev/shm && -w /dev/shm ]]; then scratch="$(mktemp -d /dev/shm/korvane-fuzz.XXXXXX)"; fi
trap 'rm -rf "$run" "$scratch"' EXIT
seeds="$run/seeds"
"$build/fuzz/korvane-fuzz-seeds" "$seeds"
export TMPDIR="$scratch"
mkdir -p "$TMPDIR" "$build/fuzz-findings" "$build/fuzz-logs"

if [[ $# -gt 0 ]]; then
  names=("$@")
else
  names=()
  for t in "$build"/fuzz/fuzz_*; do names+=("${t##*/fuzz_}"); done
fi

export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1"

# Memory and time bounds: the readers refuse pictures above 2^24 pixels, so a few hundred
# MB is the most an input may honestly need; no single input should take seconds.
limits=(-rss_limit_mb=2048 -timeout=10 -print_final_stats=1)

failed=0
for name in "${names[@]}"; do
  target="$build/fuzz/fuzz_$name"
  if [[ ! -x "$target" ]]; then
    echo "fuzz_$name: no such target"
    failed=1
    continue
  fi
  log="$build/fuzz-logs/$name.log"
  prefix="$build/fuzz-findings/$name-"
  if [[ "$seconds" -eq 0 ]]; then
    args=(-runs=0 "$seeds/$name")
  else
    mkdir -p "$build/fuzz-corpus/$name"
    args=(-max_total_time="$seconds" "$build/fuzz-corpus/$name" "$seeds/$name")
    # A pack of pictures at their real sizes takes a quarter of a second to load, and the
    # game's tunes are hundreds of kilobytes; smaller inputs reach every path of the
    # readers many times faster.
    if [[ "$name" == pack ]]; then args=(-max_len=16384 "${args[@]}"); fi
    if [[ "$name" == tune ]]; then args=(-max_len=8192 "${args[@]}"); fi
  fi
  # The settings loader says one line on stderr for every short file: the target's own
  # stderr is closed, libFuzzer's and the sanitizers' reports (and failed checks) stay.
  if [[ "$name" == config ]]; then args=(-close_fd_mask=2 "${args[@]}"); fi
  status=0
  nice "$target" "${limits[@]}" -artifact_prefix="$prefix" "${args[@]}" >"$log" 2>&1 || status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  if [[ $status -eq 0 ]]; then
    echo "fuzz_$name: ok, ${runs:-0} runs"
  else
    failed=1
    echo "fuzz_$name: FAILED (exit $status) after ${runs:-?} runs; log: $log"
    grep -E "ERROR: |SUMMARY: |check failed|runtime error" "$log" | head -n 20 || true
    reproducer="$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)"
    echo "fuzz_$name: reproducer: ${reproducer:-(none written)}"
  fi
done
exit "$failed"
