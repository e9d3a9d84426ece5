#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in a release build and runs them all (or those
# whose program name matches the first argument), on Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=build/bench
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIKKESJEKK_TESTS=OFF \
  -DBRIKKESJEKK_BENCH=ON >/dev/null
cmake --build "$BUILD" -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
status=0
for bin in $(find "$BUILD/bench" -type f -executable -name '*bench*' | sort); do
  case "$(basename "$bin")" in *"${1:-}"*) ;; *) continue ;; esac
  echo "== $(basename "$bin")"
  "$bin" --benchmark_counters_tabular=true || { echo "$(basename "$bin") failed"; status=1; }
done
exit $status
