# Helpers of the end-to-end scripts: a virtual X server with a window manager, the game
# started from a copy of its run folder, and waits that give up after a few seconds.
# Source it; every function reports a failure through fail, which ends the script.

fail() {
  echo "FAIL: $*" >&2
  [ -s "${GAME_ERR:-}" ] && sed 's/^/  game: /' "$GAME_ERR" >&2
  exit 1
}

# Fails unless every named tool is installed.
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash scripts/deps.sh)"
  done
}

# Starts Xvfb on a free display and exports DISPLAY; with "wm", openbox runs on it too.
# X_SCREEN sets the screen (default 1280x1024x24).
start_x() {
  local fifo
  fifo="$(mktemp -u)"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${X_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$fifo" 2>/dev/null &
  X_PID=$!
  local number
  read -r -t 10 number <"$fifo" || fail "Xvfb did not start"
  rm -f "$fifo"
  export DISPLAY=":$number"
  [ "${1:-}" = wm ] && start_wm
  return 0
}

# Starts openbox on $DISPLAY and waits until it manages the screen. A window manager that
# ends, or has not managed the screen after 10 s, is started again (twice at most); what it
# printed is shown when it never manages the screen, since that is the only clue to why.
start_wm() {
  WM_LOG="$(mktemp)"
  local attempt tries
  for attempt in 1 2 3; do
    openbox --sm-disable >>"$WM_LOG" 2>&1 &
    WM_PID=$!
    tries=100
    while ((tries-- > 0)); do
      wmctrl -m >/dev/null 2>&1 && { rm -f "$WM_LOG"; return 0; }
      kill -0 "$WM_PID" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$WM_PID" 2>/dev/null; then
      kill "$WM_PID"
      wait "$WM_PID" 2>/dev/null
      echo "openbox had not managed the screen after 10 s (start $attempt)" >&2
    else
      wait "$WM_PID"
      echo "openbox ended with status $? before it managed the screen (start $attempt)" >&2
    fi
  done
  WM_PID=""
  sed 's/^/  openbox: /' "$WM_LOG" >&2
  fail "openbox never managed the screen"
}

stop_x() {
  [ -n "${GAME_PID:-}" ] && kill "$GAME_PID" 2>/dev/null && wait "$GAME_PID" 2>/dev/null
  [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null && wait "$WM_PID" 2>/dev/null
  [ -n "${X_PID:-}" ] && kill "$X_PID" 2>/dev/null && wait "$X_PID" 2>/dev/null
  [ -n "${RUN_COPY:-}" ] && rm -rf "$RUN_COPY"
  [ -n "${WM_LOG:-}" ] && rm -f "$WM_LOG"
  GAME_PID="" WM_PID="" X_PID="" RUN_COPY="" WM_LOG=""
}

# wait_for SECONDS WHAT COMMAND...: runs the command every 0.1 s until it succeeds.
wait_for() {
  local seconds="$1" what="$2"
  shift 2
  local tries=$((seconds * 10))
  while ((tries-- > 0)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  if [ -n "${GAME_PID:-}" ] && ! kill -0 "$GAME_PID" 2>/dev/null; then
    fail "timed out after ${seconds}s waiting for $what; the program has ended"
  fi
  fail "timed out after ${seconds}s waiting for $what"
}

# Starts the game (binary $1) in a fresh copy of the run folder $2, as a player starts it:
# nothing in the environment but DISPLAY. Sets RUN_COPY and what run_game sets.
start_game() {
  RUN_COPY="$(mktemp -d)"
  cp -r "$2/Data" "$2/sound" "$RUN_COPY/" || fail "no assets in $2"
  run_game "$1" "$RUN_COPY"
}

# Starts the game (binary $1) in the run folder $2 as it is (a second start finds what the
# first one left there) and waits for its window, which it activates as a player's click
# would. Sets GAME_PID, GAME_ERR (its stderr, added to on every start) and WID.
run_game() {
  local bin
  bin="$(realpath "$1")"
  GAME_ERR="$2/stderr.txt"
  (cd "$2" && exec "$bin" 2>>"$GAME_ERR") &
  GAME_PID=$!
  wait_for 10 "the Korvane window" game_window
  WID="$(game_window)"
  xdotool windowactivate --sync "$WID" 2>/dev/null || xdotool windowfocus --sync "$WID" 2>/dev/null
}

# Waits up to 5 s for the game to end by itself; sets GAME_STATUS to its exit status.
wait_exit() {
  local tries=50
  while game_alive && ((tries-- > 0)); do sleep 0.1; done
  game_alive && fail "the program did not end"
  wait "$GAME_PID"
  GAME_STATUS=$?
  GAME_PID=""
}

game_window() {
  local w
  w="$(xdotool search --onlyvisible --name '^Korvane$' 2>/dev/null | head -n 1)"
  [ -n "$w" ] && echo "$w"
}

# Client size of the game's window as WxH.
client_size() {
  xwininfo -id "$WID" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'
}

# The frame the window manager draws around the window: "left right top bottom".
frame_extents() {
  xprop -id "$WID" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ','
}

has_frame() {
  local top
  top="$(frame_extents | awk '{print $3}')"
  [ -n "$top" ] && [ "$top" -gt 0 ]
}

wm_state() {
  xprop -id "$WID" _NET_WM_STATE
}

is_fullscreen() { wm_state | grep -q _NET_WM_STATE_FULLSCREEN; }
is_windowed() { ! is_fullscreen && [ "$(client_size)" = 800x600 ]; }

game_alive() { kill -0 "$GAME_PID" 2>/dev/null; }

alt_enter() {
  xdotool windowactivate --sync "$WID" 2>/dev/null
  xdotool key --window "$WID" alt+Return
}
