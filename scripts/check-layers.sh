#!/usr/bin/env bash
# Checks the include rules of CONVENTIONS.md and prints every include that breaks one:
#  - only src/platform/ includes the headers of SDL, FreeType, fontconfig, libxmp, libcurl,
#    ALSA and X11 (the benchmarks may include SDL's, to compare against it);
#  - dependencies point one way, app -> game -> gfx/audio/store -> platform: a lower folder
#    includes a higher one only through the narrow headers made for it.
# Usage: scripts/check-layers.sh [source root]. Exit status 1 when a rule is broken.
set -uo pipefail
cd "${1:-$(dirname "$0")/..}"

status=0
report() {
  echo "$1: $2"
  status=1
}

libraries='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(SDL[^>]*|SDL2/[^>]*|ft2build\.h|freetype/[^>]*|fontconfig/[^>]*|xmp\.h|curl/[^>]*|alsa/[^>]*|X11/[^>]*)>'
while IFS= read -r hit; do
  file="${hit%%:*}"
  case "$file" in
    src/platform/*) ;;
    bench/*) [[ "$hit" =~ \<SDL ]] || report "$hit" "library header outside src/platform" ;;
    *) report "$hit" "library header outside src/platform" ;;
  esac
done < <(grep -rnE "$libraries" src tests bench tools 2>/dev/null)

# The headers through which a lower folder may read a higher one.
narrow='app/ScreenState\.h|app/GameHost\.h|app/WidgetHost\.h|app/SettingsHost\.h|app/BusyWait\.h|game/CurrentGame\.h'
check_folder() {  # folder, pattern of the folders it must not include
  local folder="$1" forbidden="$2" hit
  while IFS= read -r hit; do
    [[ "$hit" =~ \"($narrow)\" ]] && continue
    report "$hit" "$folder includes a higher layer"
  done < <(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($forbidden)/" "src/$folder" 2>/dev/null)
}
check_folder platform 'app|game|gfx|audio|store'
check_folder gfx 'app|game'
check_folder audio 'app|game'
check_folder store 'app|game'
check_folder game 'app'

[ "$status" -eq 0 ] && echo "layers: ok"
exit "$status"
