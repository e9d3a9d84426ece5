#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs every
# test with CTest (widget tests on Qt's offscreen platform), then runs each fuzz target briefly.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

BUILD=build/test
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DBRIKKESJEKK_SANITIZE=ON -DBRIKKESJEKK_BENCH=OFF -DBRIKKESJEKK_TESTS=ON >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)"

# A short fuzzing run so that a crash found by a seed or a quick mutation fails the run.
if [ -x scripts/fuzz.sh ] && ls fuzz/*_fuzz.cpp >/dev/null 2>&1; then
  bash scripts/fuzz.sh "${BRIKKESJEKK_FUZZ_SECONDS:-25}"
fi
