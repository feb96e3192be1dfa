#!/usr/bin/env bash
# What the player hears at the first start: the real program's sound, written by SDL's disk
# output instead of a sound card, over the intro's first second and a half (before its
# words land with their sound). The menu tune starts soon after the window; nothing in
# that time may be louder than the tune, so no burst of clicks plays while the menus are
# made.
# Usage: start_sound.sh <korvane binary> <run folder>
set -uo pipefail
bin="$(realpath "$1")"
source "$(dirname "$0")/lib/x11.sh"
trap stop_x EXIT
command -v python3 >/dev/null || fail "python3 is not installed (bash scripts/deps.sh)"

start_x wm
RUN_COPY="$(mktemp -d)"
cp -r "$2/Data" "$2/sound" "$RUN_COPY/" || fail "no assets in $2"
GAME_ERR="$RUN_COPY/stderr.txt"
# SDL's disk output: 16-bit stereo frames at the rate the game asks for (48 kHz), written
# as the device plays them.
(cd "$RUN_COPY" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$RUN_COPY/out.raw" exec "$bin" 2>"$GAME_ERR") &
GAME_PID=$!
wait_for 10 "the Korvane window" game_window
sleep 1.5
kill "$GAME_PID"
wait "$GAME_PID" 2>/dev/null
GAME_PID=""

python3 - "$RUN_COPY/out.raw" <<'PY' || fail "the start's sound"
import array, math, sys
samples = array.array("h")
samples.frombytes(open(sys.argv[1], "rb").read())
rate = 48000
frames = len(samples) // 2
if frames < rate // 2:
    sys.exit(f"only {frames / rate:.2f} s of sound were written")
# The loudest 10 ms stretch, in dB below full scale. The menu tune peaks near -10 dBFS;
# the click is a sharp, loud sound, and several at once reach full scale.
window = rate // 100
loudest, at = 0, 0
for start in range(0, frames - window + 1, window):
    peak = max(abs(s) for s in samples[2 * start : 2 * (start + window)])
    if peak > loudest:
        loudest, at = peak, start
db = 20 * math.log10(loudest / 32768) if loudest else -120.0
print(f"{frames / rate:.2f} s of sound, loudest {db:.1f} dBFS at {1000 * at // rate} ms")
if loudest == 0:
    sys.exit("the start is silent: the menu tune did not play")
if db > -6:
    sys.exit(f"{db:.1f} dBFS at {1000 * at // rate} ms: louder than the menu tune")
PY
echo "e2e start sound: ok"
