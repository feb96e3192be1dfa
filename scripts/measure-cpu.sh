#!/usr/bin/env bash
# Measures the CPU time the running game uses over 10 seconds in a virtual X server and
# prints it as a percentage of one core. Usage: scripts/measure-cpu.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
seconds=10
cd "$build/game"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" ./korvane &
  pid=$!
  sleep 3   # start-up is not part of the measurement
  ticks() { awk "{print \$14 + \$15}" /proc/$pid/stat; }
  hz=$(getconf CLK_TCK)
  a=$(ticks); t0=$(date +%s.%N)
  sleep '"$seconds"'
  b=$(ticks); t1=$(date +%s.%N)
  kill $pid; wait $pid 2>/dev/null
  awk -v a=$a -v b=$b -v hz=$hz -v t0=$t0 -v t1=$t1 \
    "BEGIN { printf \"CPU: %.1f%% of one core over %.1f s\n\", 100*(b-a)/hz/(t1-t0), t1-t0 }"
'
