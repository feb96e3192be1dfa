#!/usr/bin/env bash
# The real program started as a player starts it, with nothing set in the environment but
# the display: without a display it says so on stderr and exits with status 1; in a
# virtual X server it opens its 800 x 600 window titled "Korvane", keeps drawing and
# prints nothing (no sound card is no reason for noise), and a drag from a client that has
# gone does not end it; without its picture pack it names
# the file; when the X server goes away, during the intro or while the main menu sleeps,
# it ends with one line and status 1.
# Usage: window.sh <korvane binary> <run folder>
set -uo pipefail
bin="$(realpath "$1")"
run_dir="$2"
source "$(dirname "$0")/lib/x11.sh"
trap stop_x EXIT

one_line() {  # what, status wanted, status got, text, pattern
  [ "$3" -eq "$2" ] || fail "$1: the exit status is $3, not $2 (stderr: $4)"
  [ "$(printf '%s\n' "$4" | wc -l)" -eq 1 ] || fail "$1: expected one line on stderr, got: $4"
  printf '%s' "$4" | grep -q "$5" || fail "$1: the message does not say '$5': $4"
}

echo "-- no display"
err="$(cd "$run_dir" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$bin" 2>&1 >/dev/null)"
one_line "without a display" 1 $? "$err" "^korvane: cannot open the display"

echo "-- the window, and nothing on stderr"
start_x
start_game "$bin" "$run_dir"
[ "$(client_size)" = 800x600 ] || fail "client area $(client_size)"
sleep 1
game_alive || fail "the program ended by itself: $(cat "$GAME_ERR")"
[ -s "$GAME_ERR" ] && fail "the program printed: $(cat "$GAME_ERR")"

echo "-- a drag whose source window has gone"
python3 "$(dirname "$0")/lib/drag_from_nowhere.py" "$WID" || fail "could not send the drag"
sleep 0.5
game_alive || fail "a drag from a window that has gone ended the program: $(cat "$GAME_ERR")"
[ -s "$GAME_ERR" ] && fail "the program printed: $(cat "$GAME_ERR")"

# Ends the X server; the program must end within 5 s with one line and status 1.
lose_display() {  # what
  kill "$X_PID"
  wait "$X_PID" 2>/dev/null
  X_PID=""
  for _ in $(seq 1 50); do game_alive || break; sleep 0.1; done
  game_alive && fail "$1: the program is still running 5 s after the X server went away"
  wait "$GAME_PID"
  local status=$?
  GAME_PID=""
  one_line "$1" 1 "$status" "$(cat "$GAME_ERR")" "^korvane: lost the connection to the display"
  stop_x
}

echo "-- the X server goes away"
lose_display "after losing the display"

echo "-- the X server goes away while the main menu sleeps, waiting for input"
start_x
start_game "$bin" "$run_dir"
xdotool key space  # on to the main menu, which stands still
sleep 2
lose_display "after losing the display on the main menu"

echo "-- no picture pack"
start_x
empty="$(mktemp -d)"
err="$(cd "$empty" && timeout 10 "$bin" 2>&1 >/dev/null)"
status=$?
rmdir "$empty"
one_line "without the pack" 1 "$status" "$err" "Data/Data.pp"
stop_x
echo "e2e window: ok"
