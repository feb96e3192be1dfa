#!/usr/bin/env bash
# The real program: without a display it says so on stderr and exits with status 1; in a
# virtual X server it opens its 800 x 600 window titled "Korvane" and keeps drawing.
set -uo pipefail
bin="$1"
run_dir="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }

cd "$run_dir" || fail "no run folder $run_dir"

# 1. No display.
err="$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$bin" 2>&1 >/dev/null)"
status=$?
[ "$status" -eq 1 ] || fail "without a display the exit status is $status, not 1"
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "expected one line on stderr, got: $err"
printf '%s' "$err" | grep -qi "display" || fail "the message does not name the display: $err"

# 2. In Xvfb: without its picture pack the program names the missing file and exits with
# status 1; with it, the window opens.
# -noreset: the server must not restart between the two runs of the program.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash -c '
  set -u
  empty="$(mktemp -d)"
  err="$(cd "$empty" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$0" 2>&1 >/dev/null)"
  status=$?
  rmdir "$empty"
  [ "$status" -eq 1 ] || { echo "FAIL: without the pack the exit status is $status" >&2; exit 1; }
  [ "$(printf "%s\n" "$err" | wc -l)" -eq 1 ] || { echo "FAIL: expected one line, got: $err" >&2; exit 1; }
  printf "%s" "$err" | grep -q "Data/Data.pp" || { echo "FAIL: the message does not name the pack: $err" >&2; exit 1; }

  errfile="$(mktemp)"
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$0" 2>"$errfile" &
  pid=$!
  wid=""
  for _ in $(seq 1 100); do
    wid="$(xdotool search --name "^Korvane$" 2>/dev/null | head -n 1)"
    [ -n "$wid" ] && break
    sleep 0.2
  done
  if [ -z "$wid" ]; then
    echo "FAIL: no window named Korvane" >&2
    kill -0 $pid 2>/dev/null && echo "(the program is still running)" >&2 || echo "(the program has ended)" >&2
    xdotool search --name "." getwindowname %@ >&2 2>/dev/null
    cat "$errfile" >&2
    kill $pid
    exit 1
  fi
  info="$(xwininfo -id "$wid")"
  w="$(printf "%s\n" "$info" | awk "/Width:/ {print \$2}")"
  h="$(printf "%s\n" "$info" | awk "/Height:/ {print \$2}")"
  [ "$w" = 800 ] && [ "$h" = 600 ] || { echo "FAIL: client area ${w}x${h}" >&2; kill $pid; exit 1; }
  sleep 1
  kill -0 $pid 2>/dev/null || { echo "FAIL: the program ended by itself" >&2; cat "$errfile" >&2; exit 1; }
  kill $pid
  wait $pid 2>/dev/null
  rm -f "$errfile"
  echo "window $wid: ${w}x${h}"
' "$bin" || fail "window check"
echo "e2e window: ok"
