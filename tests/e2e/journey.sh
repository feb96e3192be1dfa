#!/usr/bin/env bash
# A new player's way through the game, end to end, in a virtual X server with a window
# manager: the first start without Config.cfg, the intro skipped, the options, the help
# pages and the high-score table with the keys and the mouse, a game (sail-in, moving,
# firing at the enemies until the score beats the table's tenth entry, pause and resume),
# quitting it with Esc and Yes, the name entry, the result refused by a locally started
# world-table server that expects another key (the game asks again) and sent again once the
# server has the game's key, the new row on the high-score screen, the world page in headless
# Chromium, the exit question, and a second start that finds the settings and the result.
#
# The game sends results to the build's server address (KORVANE_SCORE_SERVER, by default
# http://127.0.0.1:8642). The server is started on that port inside a network namespace of
# the test's own (when the system allows one), so that no other program on the machine can
# hold the port or see the test's traffic.
set -uo pipefail
bin="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
run_dir="$(cd "$2" && pwd)"
server="$(cd "$run_dir/.." && pwd)/server/korvane-scores"
here="$(cd "$(dirname "$0")" && pwd)"
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in Xvfb openbox xdotool import convert compare chromium curl ip; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (bash scripts/deps.sh)"
done
[ -x "$server" ] || fail "no world-table server at $server"
# The server address the program was built with: the test's server must listen there.
address="$(sed -n 's/^KORVANE_SCORE_SERVER:STRING=//p' "$run_dir/../CMakeCache.txt")"
port="$(printf '%s' "$address" | sed -n 's#^http://\(127\.0\.0\.1\|localhost\):\([0-9]*\)$#\2#p')"
[ -n "$port" ] || fail "the journey needs a server address on this machine (http://127.0.0.1:PORT), not '$address'"
key="$(sed -n 's/^KORVANE_SCORE_KEY:STRING=//p' "$run_dir/../CMakeCache.txt")"
[ -n "$key" ] || fail "no KORVANE_SCORE_KEY in the build's cache"

# A fresh run folder: the program's assets, no settings file yet.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$run_dir/Data" "$run_dir/sound" "$work/" || fail "no assets in $run_dir"

# A network namespace of our own when the system allows one (as root, or through a user
# namespace), with its loopback up; otherwise the machine's own, where the port must be free.
ns=()
if [ "$(id -u)" = 0 ] && unshare --net true 2>/dev/null; then
  ns=(unshare --net)
elif unshare --net --map-root-user true 2>/dev/null; then
  ns=(unshare --net --map-root-user)
fi
if [ ${#ns[@]} -eq 0 ] && curl -s -o /dev/null --max-time 2 "http://127.0.0.1:$port/"; then
  fail "port $port is taken and no network namespace can be made for the test's server"
fi

env NS="${ns[*]}" "${ns[@]}" bash -c '
  if [ -n "$NS" ]; then ip link set lo up || { echo "FAIL: no loopback in the namespace" >&2; exit 1; }; fi
  exec bash "$@"
 ' journey "$here/journey/steps.sh" "$bin" "$work" "$server" "$port" "$key" || fail "journey"
echo "e2e journey: ok"
