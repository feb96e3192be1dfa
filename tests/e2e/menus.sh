#!/usr/bin/env bash
# The menus as a player meets them, in a virtual X server with a window manager: the first
# start writes the default Config.cfg, a key skips the intro, the main menu looks like its
# picture, Down and Enter reach the options, music switched off there and the exit question
# answered with Y reach the file, and a second start is played with the mouse.
set -uo pipefail
bin="$1"
run_dir="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in xvfb-run openbox xdotool import convert compare; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (bash scripts/deps.sh)"
done

# A fresh run folder: the program and its assets, no settings file yet.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$run_dir/Data" "$run_dir/sound" "$work/" || fail "no assets in $run_dir"

xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash -s "$bin" "$work" <<'SCRIPT' || fail "menus"
set -u
bin="$1"
work="$2"
cd "$work"
fail() {
  echo "FAIL: $*" >&2
  [ -f err.txt ] && sed 's/^/  stderr: /' err.txt >&2
  exit 1
}

openbox >/dev/null 2>&1 &
wm=$!
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  kill "$wm" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 1 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done

# Pack entry n (a BMP) into a file: each entry is a 32-bit little-endian length and the bytes.
pack_entry() {
  local want="$1" out="$2" offset=0 index=0 length
  while :; do
    length="$(od -An -t u4 -j "$offset" -N 4 Data/Data.pp | tr -d ' ')"
    [ -n "$length" ] || fail "the pack has no entry $want"
    if [ "$index" -eq "$want" ]; then
      tail -c +"$((offset + 5))" Data/Data.pp | head -c "$length" >"$out"
      return
    fi
    offset=$((offset + 4 + length))
    index=$((index + 1))
  done
}
pack_entry 40 background.bmp   # menu image 0: the menu background
pack_entry 41 newgame.bmp      # menu image 1: New game highlighted
pack_entry 47 options.bmp      # menu image 7: the options panel
pack_entry 50 scores.bmp       # menu image 10: the high-score panel

start_game() {
  "$bin" 2>>err.txt &
  game=$!
  wid=""
  for _ in $(seq 1 100); do
    wid="$(xdotool search --onlyvisible --name '^Korvane$' 2>/dev/null | head -n 1)"
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || fail "no window named Korvane"
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
  sleep 0.2
}
shot() { import -window "$wid" "$1"; }
# The pointer moves onto the spot, rests there a moment as a player's hand does, and clicks.
click_at() {
  xdotool mousemove --window "$wid" "$1" "$2"
  sleep 0.3
  xdotool click 1
  sleep 0.3
}
# Pixels of the window's picture that differ from the expected picture.
differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
# The given part of a screenshot against the same part of an image placed at (x, y).
part_matches() {  # shot image x y w h
  convert "$1" -crop "$5x$6+$3+$4" +repage part.png
  convert "$2" -crop "$5x$6+0+0" +repage want.png
  [ "$(differing part.png want.png)" = 0 ]
}
wait_exit() {
  for _ in $(seq 1 50); do
    kill -0 "$game" 2>/dev/null || { wait "$game"; status=$?; game=""; return 0; }
    sleep 0.1
  done
  fail "the program did not end"
}

# 1. First start: the exact default Config.cfg.
start_game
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

# 2. A key skips the intro: the main menu shows well before the intro could have ended.
xdotool key space
sleep 0.6
shot menu.png
convert background.bmp newgame.bmp -geometry +184+171 -composite expected-menu.png
d="$(differing menu.png expected-menu.png)"
[ "$d" = 0 ] || fail "the main menu differs from its picture in $d pixels"
echo "a key skipped the intro; the main menu matches its picture"

# 3. Down and Enter reach the options.
xdotool key Down
sleep 0.2
xdotool key Return
sleep 0.4
shot options.png
part_matches options.png options.bmp 18 123 760 40 || fail "Down, Enter did not show the options"
echo "Down, Enter: options"

# 4. Music off, back to the menu, the exit question, Y: the switch is in the file.
for k in Up Up Up Right Escape Escape; do
  xdotool key "$k"
  sleep 0.25
done
xdotool key y
wait_exit
[ "$status" -eq 0 ] || fail "exit status $status"
printf '\001\000\001' | cmp -s - <(head -c 3 Config.cfg) || fail "music off did not reach the file: $(xxd Config.cfg | head -1)"
cmp -s <(tail -c +4 Config.cfg) <(tail -c +4 expected.cfg) || fail "the rest of the file changed"
echo "music off and Y to the exit question: saved"

# 5. Again, with the mouse: a press skips the intro, a click opens the high scores, Back,
# Exit and Yes end the program.
start_game
click_at 400 300
click_at 300 308
shot scores.png
part_matches scores.png scores.bmp 18 126 760 40 || fail "a click on High scores did not show them"
echo "a click on High scores: the table"
click_at 80 570   # Back
click_at 250 477  # Exit
click_at 317 360  # Yes
wait_exit
[ "$status" -eq 0 ] || fail "exit status $status after Yes"
[ "$(head -c 3 Config.cfg | od -An -t u1 | tr -s ' ')" = " 1 0 1" ] || fail "the second start lost the music setting"
echo "the mouse: intro, High scores, Back, Exit, Yes"
SCRIPT
echo "e2e menus: ok"
