#!/usr/bin/env bash
# Measures program start to window mapped under a real X server (Xvfb, no window manager), in one
# run with the variants interleaved, and prints the median of each:
#   minimal        the smallest Qt Widgets program showing a window as the station does
#   offline        the station with no reader and no service addresses
#   stalled-event  the station with an event list host that takes the request and never answers
#   reader         the station with a simulated reader plugged in (its after-open command pauses)
#
#   bash scripts/mapped.sh [RUNS]        RUNS defaults to 20
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=build/bench
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIKKESJEKK_TESTS=OFF \
  -DBRIKKESJEKK_BENCH=ON >/dev/null
cmake --build "$BUILD" --target brikkesjekk brikkesjekk-readersim map_watch minimal_window >/dev/null
RUNS=${1:-20}
WATCH="$BUILD/bench/app/map_watch"
STATION="$BUILD/app/brikkesjekk"

tmp=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# A display of its own; Xvfb names the number it took.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$tmp/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 200); do grep -q . "$tmp/display" 2>/dev/null && [ "$(tail -c1 "$tmp/display" | od -An -c | tr -d ' ')" = '\n' ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$tmp/display")"
mkdir -m 700 "$tmp/runtime"
export XDG_RUNTIME_DIR="$tmp/runtime"

# The simulated reader, in a device tree of its own.
mkdir -p "$tmp/sys" "$tmp/dev" "$tmp/empty"
"$BUILD/tools/readersim/brikkesjekk-readersim" --sysfs-root "$tmp/sys" --dev-root "$tmp/dev" \
  --name ttyUSB0 </dev/null >"$tmp/readersim.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q '^slave ' "$tmp/readersim.out" 2>/dev/null && break; sleep 0.05; done

export BRIKKESJEKK_SOUND=0 BRIKKESJEKK_LOG_DIR="$tmp/log"
unset BRIKKESJEKK_EVENT_URL BRIKKESJEKK_SERVICE_URL BRIKKESJEKK_JOURNAL_URL BRIKKESJEKK_CA_FILE
variants=(minimal offline stalled-event reader)
measure() {  # variant
  local out=""
  case "$1" in
    minimal) out=$("$WATCH" "$BUILD/bench/app/minimal_window" 2>/dev/null) || true ;;
    offline) out=$(BRIKKESJEKK_SYSFS_ROOT="$tmp/empty" BRIKKESJEKK_DEV_ROOT="$tmp/empty" "$WATCH" "$STATION" 2>/dev/null) || true ;;
    stalled-event) out=$(BRIKKESJEKK_SYSFS_ROOT="$tmp/empty" BRIKKESJEKK_DEV_ROOT="$tmp/empty" \
      "$WATCH" --stalled-event-host "$STATION" 2>/dev/null) || true ;;
    reader) out=$(BRIKKESJEKK_SYSFS_ROOT="$tmp/sys" BRIKKESJEKK_DEV_ROOT="$tmp/dev" "$WATCH" "$STATION" 2>/dev/null) || true ;;
  esac
  echo "$1 ${out:-mapped_ms=failed}" >>"$tmp/results"
}

# One unmeasured round warms the page cache; every other round runs the variants in reverse.
for v in "${variants[@]}"; do measure "$v"; done
: >"$tmp/results"
reversed=()
for ((i = ${#variants[@]} - 1; i >= 0; i--)); do reversed+=("${variants[i]}"); done
for round in $(seq "$RUNS"); do
  if ((round % 2)); then order=("${variants[@]}"); else order=("${reversed[@]}"); fi
  for v in "${order[@]}"; do measure "$v"; done
done

median() { sort -g | awk '{a[NR]=$1} END {if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
minimal=$(grep '^minimal ' "$tmp/results" | sed 's/.*mapped_ms=//' | median)
printf '%-14s %12s %10s %10s %8s\n' variant median_ms min_ms max_ms ratio
for v in "${variants[@]}"; do
  values=$(grep "^$v " "$tmp/results" | sed 's/.*mapped_ms=//')
  if grep -qv "^[0-9.]*$" <<<"$values"; then echo "$v: not mapped in every run: $(tr "\n" " " <<<"$values")"; continue; fi
  m=$(median <<<"$values")
  printf '%-14s %12.1f %10.1f %10.1f %8.2f\n' "$v" "$m" "$(sort -g <<<"$values" | head -1)" \
    "$(sort -g <<<"$values" | tail -1)" "$(awk -v a="$m" -v b="$minimal" 'BEGIN {print a / b}')"
done
