#!/usr/bin/env bash
# Prints the contrast of every text the screens draw against the pictures behind it, the
# gunship against the grounds it flies over, the edges of the colour-keyed strips and the
# evenness of the sea tile, and writes the screens put together from the generated pack to
# build/game/screen-pictures/ (PNG as well as BMP when ImageMagick's convert is installed).
# Run after a build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
tests=$build/tests/korvane_gfx_tests
[ -x "$tests" ] || { echo "contrast.sh: build the tests first ($tests is missing)" >&2; exit 1; }
cd "$build/game"
"$tests" --gtest_filter='TextContrast.*:FrameContrast.*:MenuArt.*:SpriteContrast.*:SpriteEdges.*:SeaTile.*' --gtest_brief=1 | grep -v '^\[' || true
"$tests" --gtest_filter='ScreenPictures.*' --gtest_also_run_disabled_tests --gtest_brief=1 >/dev/null
if command -v convert >/dev/null; then
  for f in screen-pictures/*.bmp; do convert "$f" "${f%.bmp}.png"; done
fi
echo "screens: $build/game/screen-pictures/"
