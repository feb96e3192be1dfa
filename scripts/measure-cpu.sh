#!/usr/bin/env bash
# Measures what the running game costs in a virtual X server: the CPU time it uses over
# 10 seconds as a percentage of one core, and its resident size at the end. With several
# build folders the runs take turns (ROUNDS rounds, default 3), so that they compare in
# the same conditions, and the median of each folder is printed last.
# Usage: scripts/measure-cpu.sh [build folder ...]   (default: build)
# SECONDS_MEASURED changes the 10 seconds; the game runs with SDL's dummy audio output so
# that the mixer works as it does on a machine with a sound card (set SDL_AUDIODRIVER to
# choose another).
set -euo pipefail
cd "$(dirname "$0")/.."
folders=("$@")
((${#folders[@]})) || folders=(build)
rounds="${ROUNDS:-$( ((${#folders[@]} > 1)) && echo 3 || echo 1)}"
seconds="${SECONDS_MEASURED:-10}"

measure() {  # build folder -> "cpu rss_mb"
  local dir
  dir="$(realpath "$1")/game"
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    cd "$1"
    SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" ./korvane 2>/dev/null &
    pid=$!
    sleep 3   # start-up is not part of the measurement
    ticks() { awk "{print \$14 + \$15}" /proc/$pid/stat; }
    hz=$(getconf CLK_TCK)
    a=$(ticks); t0=$(date +%s.%N)
    sleep "$2"
    b=$(ticks); t1=$(date +%s.%N)
    rss=$(awk "/^VmRSS/ {print \$2}" /proc/$pid/status)
    kill $pid; wait $pid 2>/dev/null || true
    awk -v a=$a -v b=$b -v hz=$hz -v t0=$t0 -v t1=$t1 -v rss=$rss \
      "BEGIN { printf \"%.2f %.1f\n\", 100*(b-a)/hz/(t1-t0), rss/1024 }"
  ' measure "$dir" "$seconds"
}

declare -A results
for ((r = 1; r <= rounds; r++)); do
  for f in "${folders[@]}"; do
    read -r cpu rss < <(measure "$f")
    printf "%-24s CPU %5.2f%% of one core over %ss, resident %6.1f MB\n" "$f" "$cpu" "$seconds" "$rss"
    results[$f]+="$cpu $rss"$'\n'
  done
done
if ((rounds > 1)); then
  echo "median of $rounds runs:"
  for f in "${folders[@]}"; do
    cpu="$(printf '%s' "${results[$f]}" | awk '{print $1}' | sort -n | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}')"
    rss="$(printf '%s' "${results[$f]}" | awk '{print $2}' | sort -n | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}')"
    printf "%-24s CPU %5.2f%%, resident %6.1f MB\n" "$f" "$cpu" "$rss"
  done
fi
