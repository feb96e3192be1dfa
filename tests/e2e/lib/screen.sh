# Eyes and hands of the end-to-end scripts: screenshots of the game's window ($WID)
# compared with the pictures of the pack, polls on what the window shows, and the pointer.
# Source it after x11.sh; the pictures go into the current folder.

# The pack's entries (each a 32-bit little-endian length and a BMP) into files packN.bmp.
unpack() {
  local pack="$1" offset=0 index=0 length size
  size="$(stat -c %s "$pack")" || fail "no picture pack at $pack"
  while [ "$offset" -lt "$size" ]; do
    length="$(od -An -t u4 -j "$offset" -N 4 "$pack" | tr -d ' ')"
    [ -n "$length" ] || fail "the pack ends in entry $index"
    dd if="$pack" of="pack$index.bmp" bs=1M iflag=skip_bytes,count_bytes skip=$((offset + 4)) \
      count="$length" status=none
    offset=$((offset + 4 + length))
    index=$((index + 1))
  done
}

shot() { import -window "$WID" "$1" 2>/dev/null; }

# Pixels that differ between two pictures of the same size.
differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }

# The part w x h at (x, y) of a screenshot against the part of a picture at (px, py).
part_matches() {  # shot picture x y w h [px py]
  convert "$1" -crop "$5x$6+$3+$4" +repage part.png 2>/dev/null || return 1
  convert "$2" -crop "$5x$6+${7:-0}+${8:-0}" +repage want.png
  [ "$(differing part.png want.png)" = 0 ]
}

# Polls the window until a test on its picture holds: wait_screen SECONDS WHAT TEST ARGS...
# (the test gets the screenshot, now.png, as its last argument).
wait_screen() {
  local limit="$1" what="$2"
  shift 2
  local end=$((SECONDS + limit))
  while :; do
    shot now.png && "$@" now.png && return 0
    game_alive || fail "the program ended while waiting for $what"
    [ "$SECONDS" -ge "$end" ] && fail "waited ${limit} s for $what"
    sleep 0.1
  done
}

# The pointer moves onto the spot, rests there a moment as a player's hand does, and clicks.
click_at() {
  xdotool mousemove --window "$WID" "$1" "$2"
  sleep 0.3
  xdotool click 1
  sleep 0.3
}
