#!/usr/bin/env bash
# Plays the game headless for MINUTES of game time (at full speed, not in real time) under
# AddressSanitizer and UndefinedBehaviorSanitizer, with the program's invariants checked
# after every frame; exits non-zero on the first breach, fault or leak. Prints the game time
# played, the games, the highest level reached and the frames per second.
#
#   scripts/soak.sh MINUTES [SEED]          the sanitizer build (build-asan)
#   scripts/soak.sh --memory MINUTES [SEED] the plain build (build), with the resident size
#                                           after the first minute and at the end; fails
#                                           when it grew by more than 8 MB
#
# Without a seed one is chosen at random and printed: the same seed plays the same run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
usage() { echo "usage: scripts/soak.sh [--memory] MINUTES [SEED]" >&2; exit 2; }

memory=0
if [[ "${1:-}" == --memory ]]; then
  memory=1
  shift
fi
minutes="${1:-}"
[[ "$minutes" =~ ^[0-9]+([.][0-9]+)?$ ]] || usage
seed="${2:-$(( (RANDOM << 15) | RANDOM ))}"
[[ "$seed" =~ ^[0-9]+$ ]] || usage

if ((memory)); then
  build="$root/build"
  config=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
else
  build="$root/build-asan"
  config=(-DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON -DKORVANE_BENCH=OFF)
fi
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" "${config[@]}" >/dev/null
fi
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
cmake --build "$build" --target korvane-soak -j2 >"$log" 2>&1 || { cat "$log"; exit 1; }

echo "soak: $minutes min of game time, seed $seed, $( ((memory)) && echo "plain build" || echo "AddressSanitizer and UndefinedBehaviorSanitizer")"
cd "$build/game"
if ((memory)); then
  out="$("$build/tools/soak/korvane-soak" --seed "$seed" --minutes "$minutes" --rss-at "1,$minutes")" || {
    echo "$out"
    exit 1
  }
  echo "$out"
  growth="$(echo "$out" | sed -n 's/.*resident size after .* game time: \([0-9.]*\) MB.*/\1/p' |
    awk '{ mb[n++] = $1 } END { if (n == 2) printf "%.1f", mb[1] - mb[0] }')"
  [[ -n "$growth" ]] || { echo "soak: no resident sizes reported" >&2; exit 1; }
  echo "soak: the resident size grew by $growth MB after the first minute"
  awk -v g="$growth" 'BEGIN { exit !(g <= 8) }' || { echo "soak: FAIL the program grows" >&2; exit 1; }
else
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
    LSAN_OPTIONS="suppressions=$root/tests/lsan.supp" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/tools/soak/korvane-soak" --seed "$seed" --minutes "$minutes"
fi
