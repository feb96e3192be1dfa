#!/usr/bin/env bash
# The menus as a player meets them, in a virtual X server with a window manager: the first
# start writes the default Config.cfg, a key skips the intro, the main menu looks like its
# picture and sleeps while nothing happens, Down and Enter reach the options, music
# switched off there and the exit question answered with Y reach the file, a second start
# is played with the mouse, and exit after exit ends with status 0.
# Usage: menus.sh <korvane binary> <run folder>
set -uo pipefail
bin="$(realpath "$1")"
here="$(dirname "$0")"
source "$here/lib/x11.sh"
source "$here/lib/screen.sh"
need_tools Xvfb openbox wmctrl xdotool import convert compare

# A fresh run folder: the program and its assets, no settings file yet.
RUN_COPY="$(mktemp -d)"
trap stop_x EXIT
cp -r "$2/Data" "$2/sound" "$RUN_COPY/" || fail "no assets in $2"
cd "$RUN_COPY"
start_x wm

unpack Data/Data.pp
# Menu image k is pack entry 40 + k: the background, New game highlighted, the options
# panel, the high-score panel.
convert pack40.bmp pack41.bmp -geometry +184+171 -composite menu-new-game.png
menu_with_new_game() { [ "$(differing "$1" menu-new-game.png)" = 0 ]; }
on_options() { part_matches "$1" pack47.bmp 18 123 760 40; }
on_scores() { part_matches "$1" pack50.bmp 18 126 760 40; }
# The main menu without a dialog over it: the top of the dialog panel is not drawn.
on_main_menu() { part_matches "$1" pack40.bmp 0 0 800 165 && ! part_matches "$1" pack59.bmp 210 200 380 25; }
exit_question() { part_matches "$1" pack40.bmp 0 0 800 165 && part_matches "$1" pack59.bmp 210 200 380 25; }

# 1. First start: the exact default Config.cfg.
run_game "$bin" .
{
  printf '\001\001\001\000'
  for score in e80300 840300 200300 bc0200 580200 f40100 900100 2c0100 c80000 640000; do
    printf '\011\276\221\220\221\206\222\220\212\214'
    printf "\\x${score:0:2}\\x${score:2:2}\\x${score:4:2}\\x00"
  done
} >expected.cfg
[ -f Config.cfg ] || fail "no Config.cfg after the window opened"
cmp -s Config.cfg expected.cfg || fail "the first start did not write the default file: $(xxd Config.cfg | head -3)"
echo "first start: Config.cfg is the 144-byte default"

# 2. A key skips the intro: the main menu shows long before the intro could have ended
# (its two phases take about 8 s).
xdotool key space
wait_screen 4 "the main menu exactly as its picture, New game highlighted" menu_with_new_game
echo "a key skipped the intro; the main menu matches its picture"

# 2b. The still menu sleeps until input: its main thread wakes a few times in two seconds,
# where stepping every frame would wake it 128 times. Step 3 then finds it answering keys.
main_thread_wakes() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$GAME_PID/task/$GAME_PID/status"; }
sleep 0.5
wakes_before=$(main_thread_wakes)
sleep 2
wakes=$(($(main_thread_wakes) - wakes_before))
((wakes < 32)) || fail "the main thread woke $wakes times in 2 s on the still main menu"
echo "the still main menu slept: $wakes wakes in 2 s"

# 3. Down and Enter reach the options.
xdotool key Down
sleep 0.2
xdotool key Return
wait_screen 6 "the options after Down, Enter" on_options
echo "Down, Enter: options"

# 4. Music off, back to the menu, the exit question, Y: the switch is in the file.
for k in Up Up Up Right; do
  xdotool key "$k"
  sleep 0.25
done
xdotool key Escape
wait_screen 6 "the main menu after the options" on_main_menu
xdotool key Escape
wait_screen 6 "the exit question" exit_question
xdotool key y
wait_exit
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS"
printf '\001\000\001' | cmp -s - <(head -c 3 Config.cfg) || fail "music off did not reach the file: $(xxd Config.cfg | head -1)"
cmp -s <(tail -c +4 Config.cfg) <(tail -c +4 expected.cfg) || fail "the rest of the file changed"
echo "music off and Y to the exit question: saved"

# 5. Again, with the mouse: a press skips the intro, a click opens the high scores, Back,
# Exit and Yes end the program.
run_game "$bin" .
click_at 400 300
wait_screen 4 "the main menu after a press" on_main_menu
click_at 300 308
wait_screen 6 "the high scores after a click" on_scores
echo "a click on High scores: the table"
click_at 80 570   # Back
wait_screen 6 "the main menu after Back" on_main_menu
click_at 250 477  # Exit
wait_screen 6 "the exit question after a click on Exit" exit_question
click_at 317 360  # Yes
wait_exit
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS after Yes"
[ "$(head -c 3 Config.cfg | od -An -t u1 | tr -s ' ')" = " 1 0 1" ] || fail "the second start lost the music setting"
echo "the mouse: intro, High scores, Back, Exit, Yes"

# 6. The exit right after a key: the program ends cleanly every time, however quickly the
# window goes after the last input.
for run in 1 2 3 4 5 6 7 8; do
  run_game "$bin" .
  xdotool key space
  wait_screen 4 "the main menu (start $run)" on_main_menu
  xdotool key Escape
  wait_screen 6 "the exit question (start $run)" exit_question
  xdotool key y
  wait_exit
  [ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS at start $run"
done
echo "eight more exits through the question: status 0 each time"
echo "e2e menus: ok"
