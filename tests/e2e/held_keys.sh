#!/usr/bin/env bash
# Keys held down, in a virtual X server with a window manager whose keyboard repeats a held
# key: each hold acts as one press. A letter held in the options text types one letter; P
# held pauses the game and the pause stays; Alt+Enter held switches to full screen once, and
# the paused picture survives the switches both ways; Esc held asks "Exit game?" and the
# question stays. The options text reaches Config.cfg at the exit.
# Usage: held_keys.sh <korvane binary> <run folder>
set -uo pipefail
bin="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib/x11.sh"
source "$here/lib/screen.sh"
source "$here/journey/play.sh"
need_tools Xvfb openbox xdotool import convert compare
trap stop_x EXIT
start_x wm
start_game "$bin" "$2"
cd "$RUN_COPY"
extract_pictures

# Holds a key (xdotool's name) for a second and a half, far past the keyboard's repeat
# delay, taking a picture every 0.2 s from the first 0.3 s on; each must equal the first.
hold_still() {
  local key="$1" what="$2" n
  xdotool keydown "$key"
  sleep 0.3
  shot held0.png
  for n in 1 2 3 4 5 6; do
    sleep 0.2
    shot "held$n.png"
    [ "$(differing held0.png "held$n.png")" = 0 ] || {
      xdotool keyup "$key"
      fail "$what: the picture changed while the key was held ($n)"
    }
  done
  xdotool keyup "$key"
}

echo "-- a letter held in the options text"
xdotool key space
wait_screen 6 "the main menu" main_menu_with 0
xdotool key Down
sleep 0.2
xdotool key Return
wait_screen 6 "the options" on_options
xdotool key Up      # from Back to the text field
sleep 0.2
xdotool key Return  # typing on
sleep 0.2
xdotool keydown a
sleep 1.5
xdotool keyup a
sleep 0.2
xdotool key Escape
wait_screen 6 "the main menu" main_menu_with 1

echo "-- P held: the game pauses and stays paused"
xdotool key Up
sleep 0.2
xdotool key Return
wait_screen 15 "the level's start" playing
hold_still p "P held"
wait_screen 3 "the pause" frozen
shot paused.png

echo "-- Alt+Enter held: one switch to full screen; the pause keeps its picture"
xdotool keydown Alt_L keydown Return
switches=0
was=windowed
for _ in $(seq 1 15); do
  sleep 0.1
  if is_fullscreen; then now=full; else now=windowed; fi
  [ "$now" != "$was" ] && switches=$((switches + 1))
  was="$now"
done
xdotool keyup Return keyup Alt_L
sleep 0.5
is_fullscreen || fail "Alt+Enter held did not leave the game in full screen"
[ "$switches" = 1 ] || fail "Alt+Enter held switched the display $switches times"
shot full.png
# Scaled to the screen, the paused picture is the sea and the panel, not a black screen.
dark="$(convert full.png -colorspace Gray -threshold 5% -format '%[fx:1-mean]' info:)"
awk -v d="$dark" 'BEGIN { exit !(d < 0.3) }' || fail "the pause in full screen is mostly black ($dark)"
alt_enter
wait_for 5 "the window again" is_windowed
sleep 0.5
shot paused-again.png
[ "$(differing paused.png paused-again.png)" = 0 ] || fail "the pause's picture changed across the switches"
xdotool key p
wait_screen 3 "the game again" moving

echo "-- Esc held: the question stays"
hold_still Escape "Esc held"
shot question.png
dialog_over_game question.png || fail "Esc held did not leave the question on screen"
click_at 317 360  # Yes: the game ends
wait_screen 15 "the main menu after the game" main_menu_shown

echo "-- the exit saves the text typed: one letter"
xdotool key Escape
wait_screen 6 "the exit question" exit_question
xdotool key y
wait_exit
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS"
[ "$(settings_text)" = A ] || fail "the options text saved is \"$(settings_text)\", not \"A\""
echo "e2e held keys: ok"
