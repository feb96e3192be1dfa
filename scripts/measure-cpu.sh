#!/usr/bin/env bash
# Measures what the running game costs in a virtual X server (Xvfb, 1024 x 768, no hardware
# OpenGL) with a window manager, as a player meets it: the time from starting the program to
# its first frame on screen, its resident size 5 seconds after the start and at the end, and
# the CPU time over 10 seconds on each of these screens, as a share of one core, for the game
# and the X server together (the X server does the copying of every frame sent to it):
#
#   menu    the main menu, nothing moving
#   game    a game in the 800 x 600 window, played with keys held: fire (right Control),
#           the gun turning (Up), the ship sailing left and right in turn
#   pause   the pause screen over the game
#   dialog  the "Exit game?" question over the game
#   full    the same game in full screen (the picture scaled to 1024 x 768), keys held
#
# With several build folders the runs take turns (ROUNDS rounds, default 3 for several
# folders, 1 for one), so that they compare in the same conditions; the medians of each
# folder are printed last, side by side.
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
for f in "${folders[@]}"; do
  [ -x "$f/game/korvane" ] || { echo "no program at $f/game/korvane (build it first)" >&2; exit 1; }
done

source tests/e2e/lib/x11.sh
export X_SCREEN=1024x768x24
trap stop_x EXIT

hz=$(getconf CLK_TCK)
rss() { awk '/^VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$GAME_PID/status"; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# CPU of the game and of the X server over $1 seconds, each as a share of one core: "game x".
cpu_over() {
  local g0 x0 g1 x1 t0 t1
  g0=$(ticks "$GAME_PID") x0=$(ticks "$X_PID") t0=$(date +%s.%N)
  sleep "$1"
  g1=$(ticks "$GAME_PID") x1=$(ticks "$X_PID") t1=$(date +%s.%N)
  awk -v g0="$g0" -v g1="$g1" -v x0="$x0" -v x1="$x1" -v hz="$hz" -v t0="$t0" -v t1="$t1" \
    'BEGIN { d = (t1 - t0) * hz; printf "%.2f %.2f", 100 * (g1 - g0) / d, 100 * (x1 - x0) / d }'
}
# The program's own report of its first frame on screen, in ns of the real-time clock.
first_frame() { sed -n 's/^korvane: first frame at \([0-9]*\) ns$/\1/p' "$GAME_ERR" | grep .; }
sleep_until() {  # seconds after $1 (ns of the real-time clock)
  awk -v s="$2" -v t0="$1" -v now="$(date +%s%N)" 'BEGIN { d = s - (now - t0) / 1e9; if (d > 0) system("sleep " d) }'
}

# Keys held as a player holds them: fire and the gun turning all the time, the ship sailing
# left and right in turn (a second and a half each way), until the process is ended.
SAILOR_PID=""
hold_keys() {
  xdotool keydown Control_R Up
  (
    trap 'xdotool keyup Left Right 2>/dev/null; exit 0' TERM
    while :; do
      xdotool keydown Left; sleep 1.5; xdotool keyup Left
      xdotool keydown Right; sleep 1.5; xdotool keyup Right
    done
  ) &
  SAILOR_PID=$!
}
release_keys() {
  if [ -n "$SAILOR_PID" ]; then
    kill "$SAILOR_PID" 2>/dev/null || true
    wait "$SAILOR_PID" 2>/dev/null || true
    SAILOR_PID=""
  fi
  xdotool keyup Control_R Up Left Right 2>/dev/null || true
}

# One run of one build: prints "startup_ms rss5_mb rss_end_mb" and then the game's and the X
# server's share for menu, game, pause, dialog and full.
measure() {
  local bin t0 first rss5 menu game pause dialog full
  trap 'release_keys; stop_x' EXIT  # measure runs in a subshell of its own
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
  xdotool key space   # the intro's first part: on to the main menu
  sleep_until "$t0" 5
  rss5=$(rss)
  sleep 1
  menu=$(cpu_over "$seconds")
  xdotool key Return  # New game: the sail-in and the banner take 3 seconds
  sleep 4
  hold_keys
  sleep 1
  game=$(cpu_over "$seconds")
  release_keys
  xdotool key p       # the pause screen
  sleep 1
  pause=$(cpu_over "$seconds")
  xdotool key p Escape  # back to the game, then its "Exit game?" question
  sleep 1
  dialog=$(cpu_over "$seconds")
  xdotool key Escape  # back to the game, and full screen
  sleep 0.5
  xdotool key alt+Return
  sleep 2
  hold_keys
  sleep 1
  full=$(cpu_over "$seconds")
  release_keys
  echo "$(((first - t0) / 1000000)) $rss5 $(rss) $menu $game $pause $dialog $full"
  stop_x
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
screens=(menu game pause dialog full)
report() {  # label and the thirteen figures
  local label="$1"
  shift
  printf "%-24s start-up %4s ms, %5s MB after 5 s, %5s MB at the end\n" "$label" "$1" "$2" "$3"
  shift 3
  local s
  for s in "${screens[@]}"; do
    printf "  %-7s %6.2f%% (game %5.2f%% + X server %5.2f%%)\n" "$s" \
      "$(awk -v a="$1" -v b="$2" 'BEGIN { print a + b }')" "$1" "$2"
    shift 2
  done
}

declare -A results
for ((r = 1; r <= rounds; r++)); do
  for f in "${folders[@]}"; do
    line="$(measure "$f")"
    # shellcheck disable=SC2086
    report "$f (run $r)" $line
    results[$f]+="$line"$'\n'
  done
done

columns=13
declare -A med
for f in "${folders[@]}"; do
  for ((c = 1; c <= columns; c++)); do
    med[$f,$c]="$(printf '%s' "${results[$f]}" | awk -v c=$c '{print $c}' | median)"
  done
  for ((i = 0; i < ${#screens[@]}; i++)); do
    med[$f,total$i]="$(printf '%s' "${results[$f]}" | awk -v g=$((4 + 2 * i)) '{print $g + $(g + 1)}' | median)"
  done
done
echo
echo "medians of $rounds run(s); CPU as a share of one core over ${seconds} s: game and X server"
echo "together (the game's and the X server's own medians in brackets)"
printf "%-16s" ""
for f in "${folders[@]}"; do printf " %24s" "$f"; done
echo
row() {  # label, then how to print a folder's figure
  printf "%-16s" "$1"
  for f in "${folders[@]}"; do printf " %24s" "$("$2" "$f")"; done
  echo
}
startup() { echo "${med[$1,1]} ms"; }
rss5() { echo "${med[$1,2]} MB"; }
rss_end() { echo "${med[$1,3]} MB"; }
row "start-up" startup
row "resident at 5 s" rss5
row "resident at end" rss_end
for i in "${!screens[@]}"; do
  share() {
    awk -v t="${med[$1,total$i]}" -v a="${med[$1,$((4 + 2 * i))]}" -v b="${med[$1,$((5 + 2 * i))]}" \
      'BEGIN { printf "%.2f%% (%.2f + %.2f)", t, a, b }'
  }
  row "${screens[$i]}" share
done
