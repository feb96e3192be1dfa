# Sourced by the server's measuring scripts: builds the server and its load tool in the
# project's build folder (configuring it the first time) and sets server_bin and load_bin.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
build_log="$(mktemp)"
cmake --build "$build" --target korvane-scores korvane-scores-load -j2 >"$build_log" 2>&1 || { cat "$build_log"; exit 1; }
rm -f "$build_log"
server_bin="$build/server/korvane-scores"
load_bin="$build/server/korvane-scores-load"
