#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once in the normal
# build (with the end-to-end tests in a virtual X server) and once under AddressSanitizer
# and UndefinedBehaviorSanitizer; then every fuzz target once over its seeds.
#
# The server tests run against a real PostgreSQL cluster and nginx on loopback, which ctest
# starts for each build folder before the first of them and stops after the last
# (tests/server/services.sh). Should a run be cut short, the trap stops them all the same.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs="$(nproc)"

stop_services() {
  for build in build build-asan; do
    bash tests/server/services.sh stop "$build/test-services" || true
  done
}
trap stop_services EXIT

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON -DKORVANE_BENCH=OFF
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

bash scripts/fuzz.sh 0
