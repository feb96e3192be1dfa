#!/usr/bin/env bash
# A new game started with the keyboard, in a virtual X server with a window manager: a key
# skips the intro, Enter on the highlighted "New game" starts the game, and after the
# sail-in and the level banner the player's ship lies at the bottom of the screen, where
# the sail-in leaves it (x 315, y 510).
# Usage: game.sh <korvane binary> <run folder>
set -uo pipefail
bin="$1"
here="$(dirname "$0")"
source "$here/lib/x11.sh"
source "$here/lib/screen.sh"
need_tools Xvfb openbox xdotool import convert compare
trap stop_x EXIT
start_x wm
start_game "$bin" "$2"
cd "$RUN_COPY"

# Pack image 11 is the ship facing left, two 167 x 85 frames one above the other; the game
# shows it mirrored, facing right.
unpack Data/Data.pp
convert pack11.bmp -flop -crop 167x85+0+0 +repage frame0.png
convert pack11.bmp -flop -crop 167x85+0+85 +repage frame1.png
# The ship's own pixels: everything but the magenta key.
opaque="$(convert frame0.png -fill black -opaque magenta -fill white +opaque black \
  -format '%[fx:round(mean*w*h)]' info:)"

# How many of the ship's pixels differ from the screenshot at (x, 510), the fewer of its two
# frames; the guns drawn over it and shots passing by account for a few.
ship_differs_at() {
  local best="" f d
  convert "$2" -crop "167x85+$1+510" +repage here.png
  for f in frame0.png frame1.png; do
    convert here.png \( "$f" -transparent magenta \) -composite expected.png
    d="$(differing here.png expected.png)"
    [ -z "$best" ] || [ "$d" -lt "$best" ] && best="$d"
  done
  echo "$best"
}
ship_in_place() { [ "$(ship_differs_at 315 "$1")" -lt $((opaque / 5)) ]; }

xdotool key space     # skips the intro
sleep 0.5
xdotool key Return    # "New game" is highlighted when the menu first shows
# The sail-in takes 63 frames (about one second), the banner two seconds.
wait_screen 15 "the ship at (315, 510) after the sail-in" ship_in_place
# And where the sail-in began, at the left edge, there is no ship any more.
[ "$(ship_differs_at 0 now.png)" -gt $((opaque / 2)) ] || fail "a ship is still at the left edge"
echo "a new game: the ship lies at the bottom after the sail-in ($(ship_differs_at 315 now.png) of $opaque pixels covered by guns or shots)"
echo "e2e game: ok"
