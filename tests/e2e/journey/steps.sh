# The journey's steps, run by ../journey.sh (in a network namespace of its own where it
# can): bash steps.sh PROGRAM RUN_FOLDER SERVER PORT KEY. They start the virtual X server
# with its window manager; every wait polls the window's picture for what it waits for.
set -u
bin="$1"
work="$2"
server="$3"
port="$4"
key="$5"
cd "$work"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../lib/x11.sh"
source "$here/../lib/screen.sh"
source "$here/play.sh"

t0=$SECONDS
step() { echo "[$((SECONDS - t0)) s] $*"; }
fail() {
  echo "FAIL: $*" >&2
  [ -n "${WID:-}" ] && import -window "$WID" "$work/failure.png" 2>/dev/null &&
    cp "$work/failure.png" "${TMPDIR:-/tmp}/korvane-journey-failure.png" &&
    echo "  the window at the failure: ${TMPDIR:-/tmp}/korvane-journey-failure.png" >&2
  [ -s "${GAME_ERR:-}" ] && sed 's/^/  game: /' "$GAME_ERR" >&2
  [ -f server.log ] && tail -n 5 server.log | sed 's/^/  server: /' >&2
  exit 1
}

scores=""
cleanup() {
  [ -n "$scores" ] && kill "$scores" 2>/dev/null && wait "$scores" 2>/dev/null
  stop_x
}
trap cleanup EXIT
start_x wm

# The world-table server, on the port the game sends to, with the key letter given.
start_server() {
  "$server" --port "$port" --db "$work/scores.db" --key "$1" 2>>server.log &
  scores=$!
  for _ in $(seq 1 50); do
    curl -s -o /dev/null --max-time 1 "http://127.0.0.1:$port/" && break
    sleep 0.1
  done
  curl -s -o /dev/null --max-time 1 "http://127.0.0.1:$port/" || fail "the world-table server did not start"
}
stop_server() { kill "$scores" && wait "$scores"; scores=""; }
# At first the server expects another key than the game's: it refuses the game's result.
other_key=Q
[ "$key" != Q ] || other_key=R
start_server "$other_key"
world="http://127.0.0.1:$port/cgi/version.pl?prg=Korvane&show&type=0"

# The pictures the screens are made of, from the pack.
extract_pictures

# ---------------------------------------------------------------------------------------
step "1. first start, without Config.cfg"
[ ! -e Config.cfg ] || fail "a settings file before the first start"
run_game "$bin" .
wait_for 10 "the settings file" test -s Config.cfg
[ "$(stat -c %s Config.cfg)" = 144 ] || fail "the first start wrote $(stat -c %s Config.cfg) bytes, not 144"

step "2. a key skips the intro"
xdotool key space
wait_screen 6 "the main menu" main_menu_with 0

step "3. the options with the keys: music off; the text field with the mouse"
xdotool key Down
sleep 0.2
xdotool key Return
wait_screen 6 "the options" on_options
for k in Up Up Up Right; do
  xdotool key "$k"
  sleep 0.15
done
click_at 420 437  # the text field: typing on
xdotool type --delay 80 hello
click_at 420 437  # typing off
xdotool mousemove --window "$WID" 700 100
sleep 0.2
xdotool key Escape
wait_screen 6 "the main menu after the options" main_menu_with 1
xdotool key Return
wait_screen 6 "the options again" on_options
sleep 0.3
shot options-set.png
xdotool key Escape
wait_screen 6 "the main menu" main_menu_with 1

step "4. the help pages with the mouse, then the keys"
click_at 270 366  # Help
wait_screen 6 "help page 1" on_help_page page1.bmp
click_at 505 521  # Next
wait_screen 6 "help page 2" on_help_page page2.bmp
xdotool key Return  # Next is highlighted now
wait_screen 6 "help page 3" on_help_page page3.bmp
xdotool key Escape
wait_screen 6 "the main menu after the help" main_menu_with 3

step "5. the high-score table with the keys, back with the mouse"
xdotool key Up
sleep 0.2
xdotool key Return
wait_screen 6 "the high-score table" on_scores
shot scores-default.png
click_at 80 570  # Back
wait_screen 6 "the main menu after the table" main_menu_with 2

step "6. a game: sail-in, moving, pause and resume, firing until the score beats the table"
xdotool key Up
sleep 0.15
xdotool key Up
sleep 0.15
wait_screen 6 "New game highlighted" main_menu_with 0
xdotool key Return
wait_screen 10 "the sail-in" sailing_in
wait_screen 15 "the level's start" playing
# The pause freezes the picture even while the gun is fired; P again lets the game go on.
xdotool keydown Control_R
xdotool key p
wait_screen 6 "the pause" frozen
xdotool key p
wait_screen 6 "the game again" moving
xdotool keyup Control_R
# Eleven kills beat the table's tenth entry (100 points); the margin covers a change
# counted where an explosion passed over the score.
play_until_score 14 180 || fail "the score did not change 14 times in 180 s of play ($changes changes)"
step "   $changes changes of the score seen"
# Left sails the ship away from where every level puts it.
wait_screen 15 "the level going on" playing
cp now.png before-move.png
xdotool keydown Left sleep 0.6 keyup Left
shot after-move.png
[ "$(band_differs before-move.png after-move.png)" = yes ] || fail "Left did not move the ship"

step "7. Esc and Yes end the game; the name entry follows the game over"
xdotool key Escape
wait_screen 6 "the quit question" dialog_over_game
click_at 317 360  # Yes
wait_screen 15 "the name entry" name_entry
xdotool type --delay 80 journey
sleep 0.3
# Enter held for a second and a half, as a slow hand does: it confirms the name once and the
# send question stays; the table in Config.cfg has the new entry and every older one but
# the lowest.
xdotool keydown Return
sleep 1.5
xdotool keyup Return
wait_screen 6 "the send question" send_question
sleep 0.5
shot now.png
send_question now.png || fail "the held Enter went past the send question"
[ -n "$(settings_score JOURNEY)" ] || fail "Config.cfg holds no entry for JOURNEY after the name entry"
kept="$(settings_lines | awk '$1 == "entry" && $2 == "Anonymous" && $3 >= 200' | wc -l)"
[ "$kept" = 9 ] || fail "Config.cfg keeps $kept of the nine better default entries: $(settings_lines | tr '\n' ';')"

step "8. the server refuses the result: the game asks again, and Yes sends it again"
xdotool key y
wait_screen 15 "the retry question" retry_question
shot retry.png
grep -q 'GET /cgi/version.pl?hs&prg=Korvane&inf=.* 403 ' server.log || fail "the server did not refuse the result"
stop_server
start_server "$key"
xdotool key y
wait_screen 15 "the high-score table after sending" on_scores
sleep 0.3
shot scores-after.png
table_part scores-default.png default-rows.png
table_part scores-after.png after-rows.png
[ "$(differing default-rows.png after-rows.png)" != 0 ] || fail "the table on screen did not change"
convert scores-default.png -crop 500x26+50+222 +repage first-before.png
convert scores-after.png -crop 500x26+50+222 +repage first-after.png
[ "$(differing first-before.png first-after.png)" = 0 ] || fail "the best entry changed"
grep -q 'GET /cgi/version.pl?hs&prg=Korvane&inf=.* 200 ' server.log || fail "the server stored no result"
local_score="$(settings_score JOURNEY)"
[ -n "$local_score" ] || fail "Config.cfg holds no entry for JOURNEY"
[ "$local_score" -gt 100 ] || fail "JOURNEY entered the table with $local_score"
step "   JOURNEY with $local_score points in Config.cfg and on the server"

step "9. the world page in headless Chromium"
check_world_page "$local_score"

step "10. Esc to the menu, Esc to the exit question, Y"
xdotool key Escape
wait_screen 6 "the main menu" main_menu_shown
xdotool key Escape
wait_screen 6 "the exit question" exit_question
xdotool key y
wait_exit
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS"
[ "$(head -c 3 Config.cfg | od -An -t u1 | tr -s ' ')" = " 1 0 1" ] || fail "the switches saved are $(head -c 3 Config.cfg | od -An -t u1)"
[ "$(settings_text)" = HELLO ] || fail "the options text saved is \"$(settings_text)\""
[ "$(settings_score JOURNEY)" = "$local_score" ] || fail "the exit lost JOURNEY's result"

step "11. a second start finds the settings and the result"
run_game "$bin" .
xdotool mousemove --window "$WID" 700 100
sleep 0.2
xdotool click 1  # a press skips the intro (away from the menu's entries)
wait_screen 6 "the main menu" main_menu_with 0
xdotool key Down
sleep 0.2
xdotool key Return
wait_screen 6 "the options" on_options
sleep 0.3
shot options-again.png
[ "$(differing options-set.png options-again.png)" = 0 ] || fail "the options screen differs from the one left at the exit"
xdotool key Escape
wait_screen 6 "the main menu" main_menu_with 1
xdotool key Down
sleep 0.2
xdotool key Return
wait_screen 6 "the high-score table" on_scores
shot scores-again.png
table_part scores-again.png again-rows.png
[ "$(differing after-rows.png again-rows.png)" = 0 ] || fail "the high-score table differs from the one left at the exit"
click_at 80 570   # Back
wait_screen 6 "the main menu" main_menu_shown
click_at 250 477  # Exit
wait_screen 6 "the exit question" exit_question
click_at 317 360  # Yes
wait_exit
[ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS after the second start"
step "done"
