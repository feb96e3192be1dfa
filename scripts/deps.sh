#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing Korvane need, when any
# of them is missing. Run as root on Debian 12.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  libsdl2-dev libfreetype-dev libfontconfig-dev libxmp-dev libcurl4-openssl-dev libasound2-dev libx11-dev
  libmicrohttpd-dev libsqlite3-dev libpq-dev libssl-dev postgresql nginx
  openssl systemd
  fonts-leckerli-one
  libgtest-dev libbenchmark-dev libsdl2-ttf-dev
  xvfb xauth xdotool x11-utils openbox wmctrl imagemagick python3
  chromium curl iproute2
  clang libclang-rt-14-dev
  desktop-file-utils dpkg-dev file
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
