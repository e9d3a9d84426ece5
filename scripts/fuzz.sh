#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for the given number of
# seconds (default 60) on its seed corpus; a target named in MIN_SECONDS runs at least that long.
# Exits non-zero when any target finds a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-60}"
BUILD=build/fuzz
# The differential JSON target runs two readers on each input and compares whole trees, so it
# needs more time than the others for the same depth of search.
declare -A MIN_SECONDS=([json_diff_fuzz]=30)
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRIKKESJEKK_FUZZ=ON >/dev/null
cmake --build "$BUILD" -j "$(nproc)"
status=0
for bin in "$BUILD"/fuzz/*_fuzz; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  seeds="fuzz/corpus/${name%_fuzz}"
  work="$BUILD/corpus/${name%_fuzz}"
  mkdir -p "$work"
  seconds=$SECONDS_EACH
  if [ "${MIN_SECONDS[$name]:-0}" -gt "$seconds" ]; then seconds=${MIN_SECONDS[$name]}; fi
  echo "fuzzing $name for ${seconds}s"
  if ! "$bin" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$BUILD/" "$work" "$seeds" > "$BUILD/$name.log" 2>&1; then
    echo "$name found a problem:"; tail -n 40 "$BUILD/$name.log"; status=1
  else
    grep -E 'stat::number_of_executed_units' "$BUILD/$name.log" | sed "s/^/  $name: /" || true
  fi
done
exit $status
