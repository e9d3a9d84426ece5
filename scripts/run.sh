#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the station.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
BUILD=build/release
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIKKESJEKK_TESTS=OFF \
  -DBRIKKESJEKK_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)"
exec "$BUILD/app/brikkesjekk" "$@"
