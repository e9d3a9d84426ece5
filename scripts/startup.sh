#!/usr/bin/env bash
# Measures the station's start-up with sound off (BRIKKESJEKK_SOUND=0) and on, in one run with the
# variants interleaved: wall time of the whole probe process (loading, window, one pass of the
# event loop, exit), time from main() to that pass, processor time used up to it (loading
# included; the steadiest figure on a busy machine), and resident memory (now and peak). Prints the
# median of each. No reader and no service: start-up takes its offline path.
#
#   bash scripts/startup.sh [RUNS] [BASELINE_PROBE]
#
# RUNS defaults to 30. BASELINE_PROBE is a startup_probe built from another revision (say, before
# sound existed); it is measured in the same run as a third variant.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=build/bench
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIKKESJEKK_TESTS=OFF \
  -DBRIKKESJEKK_BENCH=ON >/dev/null
cmake --build "$BUILD" --target startup_probe >/dev/null
PROBE="$BUILD/bench/app/startup_probe"
RUNS=${1:-30}
BASELINE=${2:-}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export QT_QPA_PLATFORM=offscreen BRIKKESJEKK_SYSFS_ROOT="$tmp" BRIKKESJEKK_DEV_ROOT="$tmp"
export BRIKKESJEKK_LOG_DIR="$tmp/log"
unset BRIKKESJEKK_EVENT_URL BRIKKESJEKK_SERVICE_URL BRIKKESJEKK_JOURNAL_URL

variants=(sound-off sound-on first-sound)
[ -n "$BASELINE" ] && variants=(baseline "${variants[@]}")

measure() {  # variant
  local t0 t1 out
  t0=$(date +%s%N)
  case "$1" in
    baseline) out=$("$BASELINE" 2>/dev/null) ;;
    sound-off) out=$(BRIKKESJEKK_SOUND=0 "$PROBE" 2>/dev/null) ;;
    sound-on) out=$(BRIKKESJEKK_SOUND=1 "$PROBE" 2>/dev/null) ;;
    first-sound) out=$(BRIKKESJEKK_SOUND=1 "$PROBE" --first-sound 2>/dev/null) ;;
  esac
  t1=$(date +%s%N)
  echo "$1 wall_ms=$(( (t1 - t0) / 1000 ))e-3 $out" >>"$tmp/results"
}

# One unmeasured round warms the page cache.
for v in "${variants[@]}"; do measure "$v"; done
: >"$tmp/results"
# Every other round runs the variants in reverse, so that no variant always follows the same one.
reversed=()
for ((i = ${#variants[@]} - 1; i >= 0; i--)); do reversed+=("${variants[i]}"); done
for round in $(seq "$RUNS"); do
  if ((round % 2)); then order=("${variants[@]}"); else order=("${reversed[@]}"); fi
  for v in "${order[@]}"; do measure "$v"; done
done

median() { sort -g | awk '{a[NR]=$1} END {if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
field() { grep "^$1 " "$tmp/results" | tr ' ' '\n' | grep "^$2=" | cut -d= -f2; }
printf '%-12s %10s %12s %8s %10s %10s %18s\n' variant wall_ms startup_ms cpu_ms rss_kb hwm_kb first_sound_rss_kb
for v in "${variants[@]}"; do
  printf '%-12s %10.2f %12.2f %8.2f %10s %10s %18s\n' "$v" "$(field "$v" wall_ms | median)" \
    "$(field "$v" startup_ms | median)" "$(field "$v" cpu_ms | median)" "$(field "$v" rss_kb | median)" \
    "$(field "$v" hwm_kb | median)" \
    "$(field "$v" after_first_sound_rss_kb | median)"
done
