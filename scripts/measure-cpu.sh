#!/usr/bin/env bash
# Measures what the running game costs in a virtual X server with a window manager, as a
# player meets it: the time from starting the program to its first frame on screen, its
# resident size 5 seconds after the start, and the CPU time it uses over 10 seconds in each
# of three screens - the main menu, a game in progress and the pause screen - as a
# percentage of one core (with its resident size at the end of each).
#
# With several build folders the runs take turns (ROUNDS rounds, default 3 for several
# folders, 1 for one), so that they compare in the same conditions, and the median of each
# folder is printed last.
# Usage: scripts/measure-cpu.sh [build folder ...]   (default: build)
# SECONDS_MEASURED changes the 10 seconds. The game runs with SDL's dummy audio output
# unless SDL_AUDIODRIVER says otherwise, so that the mixer works as on a machine with a
# sound card.
set -euo pipefail
cd "$(dirname "$0")/.."
folders=("$@")
((${#folders[@]})) || folders=(build)
rounds="${ROUNDS:-$( ((${#folders[@]} > 1)) && echo 3 || echo 1)}"
seconds="${SECONDS_MEASURED:-10}"
for tool in Xvfb openbox wmctrl xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (bash scripts/deps.sh)" >&2; exit 1; }
done

source tests/e2e/lib/x11.sh
trap stop_x EXIT

rss() { awk '/^VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$GAME_PID/status"; }
ticks() { awk '{print $14 + $15}' "/proc/$GAME_PID/stat"; }
hz=$(getconf CLK_TCK)
cpu_over() {  # seconds -> "cpu% rss_mb"
  local a b t0 t1
  a=$(ticks) t0=$(date +%s.%N)
  sleep "$1"
  b=$(ticks) t1=$(date +%s.%N)
  awk -v a="$a" -v b="$b" -v hz="$hz" -v t0="$t0" -v t1="$t1" -v m="$(rss)" \
    'BEGIN { printf "%.2f %s", 100 * (b - a) / hz / (t1 - t0), m }'
}
# The program's own report of its first frame on screen, in ns of the real-time clock.
first_frame() { sed -n 's/^korvane: first frame at \([0-9]*\) ns$/\1/p' "$GAME_ERR" | grep .; }
sleep_until() {  # seconds after $1 (ns of the real-time clock)
  awk -v s="$2" -v t0="$1" -v now="$(date +%s%N)" 'BEGIN { d = s - (now - t0) / 1e9; if (d > 0) system("sleep " d) }'
}

# One run of one build: prints "startup_ms rss5_mb menu_cpu menu_mb game_cpu game_mb
# pause_cpu pause_mb".
measure() {
  local bin t0 first rss5 menu game pause
  trap stop_x EXIT  # measure runs in a subshell of its own
  bin="$(realpath "$1")/game/korvane"
  RUN_COPY="$(mktemp -d)"
  cp -r "$1/game/Data" "$1/game/sound" "$RUN_COPY/"
  GAME_ERR="$RUN_COPY/err.txt"
  start_x wm
  t0=$(date +%s%N)
  (cd "$RUN_COPY" && KORVANE_REPORT_FIRST_FRAME=1 SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
    exec "$bin" 2>"$GAME_ERR") &
  GAME_PID=$!
  wait_for 10 "the first frame" first_frame
  first="$(first_frame)"
  wait_for 10 "the Korvane window" game_window
  WID="$(game_window)"
  xdotool windowactivate --sync "$WID" 2>/dev/null || true
  sleep_until "$t0" 5
  rss5=$(rss)
  xdotool key space   # leave the intro
  sleep 1
  menu=$(cpu_over "$seconds")
  xdotool key Return  # New game: the sail-in and the banner take 3 seconds
  sleep 4
  game=$(cpu_over "$seconds")
  xdotool key p       # the pause screen
  sleep 1
  pause=$(cpu_over "$seconds")
  stop_x
  echo "$(((first - t0) / 1000000)) $rss5 $menu $game $pause"
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
report() {  # label and the eight figures
  printf "%-20s start-up %4s ms, %5s MB after 5 s | menu %5.2f%% %5s MB | game %5.2f%% %5s MB | pause %5.2f%% %5s MB\n" "$@"
}

declare -A results
for ((r = 1; r <= rounds; r++)); do
  for f in "${folders[@]}"; do
    line="$(measure "$f")"
    # shellcheck disable=SC2086
    report "$f" $line
    results[$f]+="$line"$'\n'
  done
done
if ((rounds > 1)); then
  echo "median of $rounds runs (CPU as a share of one core over ${seconds}s):"
  for f in "${folders[@]}"; do
    m=()
    for col in 1 2 3 4 5 6 7 8; do
      m+=("$(printf '%s' "${results[$f]}" | awk -v c=$col '{print $c}' | median)")
    done
    report "$f" "${m[@]}"
  done
fi
