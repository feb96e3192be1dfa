#!/usr/bin/env bash
# The installed game, as a packager installs it and a player starts it: cmake --install into
# a temporary prefix puts the program, its data, a valid desktop entry and the icons in place;
# the installed game, started from another folder with HOME (and then XDG_DATA_HOME)
# pointing at a temporary home as a player's would, opens its window, keeps Config.cfg in the
# player's data folder with links to the installed data (putting a stale link right), ends
# through the exit question and writes nothing into the prefix or the folder it was started
# from. The Debian package that cpack builds holds the same files and depends on the
# libraries the program uses and on its typeface.
# Usage: install.sh <korvane binary> <run folder>; the build folder is the run folder's parent.
set -uo pipefail
run_dir="$(realpath "$2")"
build="$(dirname "$run_dir")"
source "$(dirname "$0")/lib/x11.sh"
need_tools cmake cpack dpkg-deb desktop-file-validate identify convert

tmp="$(mktemp -d)"
cleanup() {
  stop_x
  rm -rf "$tmp"
}
trap cleanup EXIT
prefix="$tmp/prefix"

echo "-- cmake --install"
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || fail "cmake --install: $(cat "$tmp/install.log")"
icons=()
for size in 32 64 128 256; do icons+=("share/icons/hicolor/${size}x${size}/apps/korvane.png"); done
for f in bin/korvane share/korvane/Data/Data.pp share/korvane/sound/1.xm share/korvane/sound/2.xm \
  share/applications/korvane.desktop "${icons[@]}"; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$prefix/bin/korvane" ] || fail "the program is not executable"
cmp -s "$prefix/share/korvane/Data/Data.pp" "$run_dir/Data/Data.pp" || fail "the installed pack differs"
desktop="$prefix/share/applications/korvane.desktop"
desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
grep -qx "Exec=$prefix/bin/korvane" "$desktop" || fail "the desktop entry does not start the installed program: $(grep Exec "$desktop")"
grep -qx "Icon=korvane" "$desktop" || fail "the desktop entry names no icon"
for size in 32 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/korvane.png"
  got="$(identify -format '%m %w %h %A' "$icon" 2>&1)"
  # ImageMagick 6 says True (or Blend) for an alpha channel.
  [[ "$got" =~ ^PNG\ $size\ $size\ (True|Blend)$ ]] || fail "icon $size: $got"
  corner="$(convert "$icon" -format '%[fx:p{0,0}.a]' info:)"
  centre="$(convert "$icon" -format "%[fx:p{$((size / 2)),$((size / 2))}.a]" info:)"
  [ "$corner" = 0 ] && [ "$centre" = 1 ] || fail "icon $size: corner alpha $corner, centre alpha $centre"
done
echo "program, data, desktop entry and four icons are in place"
find "$prefix" -printf '%p %s %m\n' | sort >"$tmp/prefix.before"

echo "-- the installed game, started by a player from another folder"
start_x wm
home="$tmp/home"
elsewhere="$tmp/elsewhere"
mkdir -p "$home" "$elsewhere"
GAME_ERR="$tmp/stderr.txt"
play() {  # extra environment...
  (cd "$elsewhere" && exec env -i DISPLAY="$DISPLAY" HOME="$home" PATH=/usr/bin:/bin "$@" \
    "$prefix/bin/korvane" 2>"$GAME_ERR") &
  GAME_PID=$!
  wait_for 10 "the Korvane window" game_window
  WID="$(game_window)"
}
data="$home/.local/share/korvane"
play
[ -f "$data/Config.cfg" ] || fail "no Config.cfg in the player's data folder $data"
[ "$(stat -c %s "$data/Config.cfg")" = 144 ] || fail "Config.cfg is not the 144-byte default"
[ "$(stat -c %a "$data")" = 700 ] || fail "the data folder is open to others: $(stat -c %a "$data")"
[ "$(readlink "$data/Data")" = "$prefix/share/korvane/Data" ] || fail "Data links to $(readlink "$data/Data")"
[ "$(readlink "$data/sound")" = "$prefix/share/korvane/sound" ] || fail "sound links to $(readlink "$data/sound")"
xdotool windowactivate --sync "$WID" 2>/dev/null
xdotool key space  # the intro ends
sleep 0.6
# The options, music off, back to the menu, the exit question, Y.
for k in Down Return Up Up Up Right Escape Escape; do
  xdotool key "$k"
  sleep 0.3
done
xdotool key y
for _ in $(seq 1 50); do game_alive || break; sleep 0.1; done
game_alive && fail "the exit question's Y did not end the game"
wait "$GAME_PID"
status=$?
GAME_PID=""
[ "$status" -eq 0 ] || fail "exit status $status: $(cat "$GAME_ERR")"
[ -s "$GAME_ERR" ] && fail "the program printed: $(cat "$GAME_ERR")"
[ "$(head -c 3 "$data/Config.cfg" | od -An -t u1 | tr -s ' ')" = " 1 0 1" ] ||
  fail "music off did not reach the player's Config.cfg"
[ -z "$(ls -A "$elsewhere")" ] || fail "the game wrote into the folder it was started from: $(ls -A "$elsewhere")"
echo "Config.cfg in $data, saved through the exit question"

echo "-- XDG_DATA_HOME, and a stale link from another copy"
xdg="$tmp/xdg"
mkdir -p "$xdg/korvane"
ln -s /nonexistent/share/korvane/Data "$xdg/korvane/Data"
play XDG_DATA_HOME="$xdg"
[ -f "$xdg/korvane/Config.cfg" ] || fail "no Config.cfg in \$XDG_DATA_HOME/korvane"
[ "$(readlink "$xdg/korvane/Data")" = "$prefix/share/korvane/Data" ] || fail "the stale link stays: $(readlink "$xdg/korvane/Data")"
kill "$GAME_PID"
wait "$GAME_PID" 2>/dev/null
GAME_PID=""
stop_x
find "$prefix" -printf '%p %s %m\n' | sort | diff "$tmp/prefix.before" - >/dev/null ||
  fail "the game changed the prefix: $(find "$prefix" -printf '%p %s %m\n' | sort | diff "$tmp/prefix.before" -)"
echo "XDG_DATA_HOME is followed, the stale link is put right, the prefix is untouched"

echo "-- the Debian package"
cpack --config "$build/CPackConfig.cmake" -B "$tmp/deb" >"$tmp/cpack.log" 2>&1 || fail "cpack: $(tail -5 "$tmp/cpack.log")"
deb="$(ls "$tmp"/deb/korvane_*.deb 2>/dev/null | head -n 1)"
[ -n "$deb" ] || fail "cpack made no .deb: $(tail -5 "$tmp/cpack.log")"
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libsdl2-2.0-0 libfreetype6 libfontconfig1 libxmp4 libcurl4 libasound2 libx11-6 libc6 fonts-leckerli-one; do
  [[ ", $depends," == *", $lib"[\ ,]* ]] || fail "the package does not depend on $lib: $depends"
done
dpkg-deb -x "$deb" "$tmp/unpacked"
for f in bin/korvane share/korvane/Data/Data.pp share/korvane/sound/1.xm share/korvane/sound/2.xm "${icons[@]}"; do
  [ -f "$tmp/unpacked/usr/$f" ] || fail "not in the package: /usr/$f"
done
desktop-file-validate "$tmp/unpacked/usr/share/applications/korvane.desktop" || fail "the package's desktop entry is not valid"
grep -qx "Exec=/usr/bin/korvane" "$tmp/unpacked/usr/share/applications/korvane.desktop" ||
  fail "the package's desktop entry: $(grep Exec "$tmp/unpacked/usr/share/applications/korvane.desktop")"
echo "$(basename "$deb"): Depends: $depends"
echo "e2e install: ok"
