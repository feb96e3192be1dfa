#!/usr/bin/env bash
# The real program under a window manager (openbox in Xvfb), driven as a player drives it:
# the display-mode key, the maximise buttons, minimise and restore, a picture pack that
# goes missing while the game runs. Each case starts a fresh server and game.
# Usage: window_manager.sh <korvane binary> <run folder> [case name ...]
set -uo pipefail
bin="$1"
run_dir="$2"
source "$(dirname "$0")/lib/x11.sh"
trap stop_x EXIT

begin() {
  echo "-- $1"
  start_x wm
  start_game "$bin" "$run_dir"
}
end() {
  game_alive || fail "the program ended: $(cat "$GAME_ERR")"
  stop_x
}

has_no_frame() { ! has_frame; }
not_partly_maximised() { ! wm_state | grep -q MAXIMIZED; }

frame_after_full_screen() {
begin "the window keeps its frame after full screen and back"
has_frame || fail "no frame at the start"
alt_enter
wait_for 5 "full screen" is_fullscreen
wait_for 5 "the frame to go in full screen" has_no_frame
alt_enter
wait_for 5 "the 800 x 600 window" is_windowed
wait_for 5 "the frame after leaving full screen" has_frame
end

}

maximise_then_alt_enter() {
begin "the maximise button goes full screen; Alt+Enter brings the framed window back"
wmctrl -i -r "$WID" -b add,maximized_vert,maximized_horz
wait_for 5 "full screen" is_fullscreen
alt_enter
wait_for 5 "the 800 x 600 window" is_windowed
wait_for 5 "the frame" has_frame
wait_for 5 "the maximised state to clear" not_partly_maximised
end

}

partial_maximise() {
begin "a partial maximise is set back to 800 x 600"
for state in maximized_vert maximized_horz; do
  wmctrl -i -r "$WID" -b add,$state
  wait_for 5 "the maximised state to clear after $state" not_partly_maximised
  wait_for 5 "the 800 x 600 client after $state" is_windowed
done
end

}

pack_missing_on_rebuild() {
begin "a pack that goes missing: every later rebuild says so and the game goes on"
stderr_lines() { [ "$(grep -c . "$GAME_ERR")" -eq "$1" ]; }
stderr_at_least() { [ "$(grep -c . "$GAME_ERR")" -ge "$1" ]; }
mv "$RUN_COPY/Data/Data.pp" "$RUN_COPY/Data/moved.pp"
alt_enter                                                   # rebuild for full screen
wait_for 5 "full screen" is_fullscreen
wait_for 5 "one line on stderr" stderr_lines 1
xdotool windowminimize "$WID"                               # minimise and restore: a rebuild
sleep 0.5
wmctrl -i -a "$WID"
wait_for 5 "a line for the rebuild on restore" stderr_lines 2
alt_enter                                                   # back to the window
wait_for 5 "the 800 x 600 window" is_windowed
wait_for 5 "a line for the rebuild on Alt+Enter" stderr_lines 3
wmctrl -i -r "$WID" -b add,maximized_vert,maximized_horz   # maximise: full screen again
wait_for 5 "full screen" is_fullscreen
wait_for 5 "a line for the rebuild on maximise" stderr_at_least 4
sleep 0.5
stderr_lines 4 || fail "more than one rebuild for one maximise: $(cat "$GAME_ERR")"
grep -v -q "^korvane: Data/Data.pp: cannot open the picture pack" "$GAME_ERR" &&
  fail "unexpected output: $(cat "$GAME_ERR")"
# With the pack back, the next rebuild loads it without a word.
mv "$RUN_COPY/Data/moved.pp" "$RUN_COPY/Data/Data.pp"
alt_enter
wait_for 5 "the 800 x 600 window" is_windowed
sleep 0.5
stderr_lines 4 || fail "a rebuild with the pack back still complains: $(cat "$GAME_ERR")"
end

}

cases=("${@:3}")
((${#cases[@]})) || cases=(frame_after_full_screen maximise_then_alt_enter partial_maximise pack_missing_on_rebuild)
for c in "${cases[@]}"; do "$c"; done
echo "e2e window manager: ok"
