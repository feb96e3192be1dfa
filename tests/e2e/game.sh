#!/usr/bin/env bash
# A new game started with the keyboard, in a virtual X server with a window manager: a key
# skips the intro, Enter on the highlighted "New game" starts the game, and after the
# sail-in and the level banner the player's ship lies at the bottom of the screen, where
# the sail-in leaves it (x 315, y 510).
set -uo pipefail
bin="$1"
run_dir="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in xvfb-run openbox xdotool import convert compare; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (bash scripts/deps.sh)"
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$run_dir/Data" "$run_dir/sound" "$work/" || fail "no assets in $run_dir"

xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash -s "$bin" "$work" <<'SCRIPT' || fail "game"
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
# Pack image 11 is the ship facing left, two 167 x 85 frames one above the other; the game
# shows it mirrored, facing right.
pack_entry 11 ship.bmp
convert ship.bmp -flop -crop 167x85+0+0 +repage frame0.png
convert ship.bmp -flop -crop 167x85+0+85 +repage frame1.png
# The ship's own pixels: everything but the magenta key.
opaque="$(convert frame0.png -fill black -opaque magenta -fill white +opaque black \
  -format '%[fx:round(mean*w*h)]' info:)"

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

xdotool key space     # skips the intro
sleep 0.5
xdotool key Return    # "New game" is highlighted when the menu first shows
# The sail-in takes 63 frames (about one second), the banner two seconds.
sleep 4.5
kill -0 "$game" 2>/dev/null || fail "the program ended during the game"

# Where the sail-in leaves the ship, the screenshot shows the ship's picture (one of its two
# frames), apart from the guns drawn over it and shots passing by.
best=""
for attempt in 1 2 3; do
  import -window "$wid" shot.png
  convert shot.png -crop 167x85+315+510 +repage here.png
  for f in frame0.png frame1.png; do
    convert here.png \( "$f" -transparent magenta \) -composite expected.png
    d="$(compare -metric AE here.png expected.png null: 2>&1 | cut -d' ' -f1)"
    [ -z "$best" ] || [ "$d" -lt "$best" ] && best="$d"
  done
  [ "$best" -lt $((opaque / 5)) ] && break
  sleep 0.3
done
[ "$best" -lt $((opaque / 5)) ] ||
  fail "no ship at (315, 510): $best of its $opaque pixels differ"
# And where the sail-in began, at the left edge, there is no ship any more.
convert shot.png -crop 167x85+0+510 +repage left.png
convert left.png \( frame0.png -transparent magenta \) -composite ship-left.png
d="$(compare -metric AE left.png ship-left.png null: 2>&1 | cut -d' ' -f1)"
[ "$d" -gt $((opaque / 2)) ] || fail "a ship is still at the left edge"
echo "a new game: the ship lies at the bottom after the sail-in ($best of $opaque pixels covered by guns or shots)"
SCRIPT
echo "e2e game: ok"
