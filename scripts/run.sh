#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the station.
#
# With none of BRIKKESJEKK_EVENT_URL, BRIKKESJEKK_SERVICE_URL and BRIKKESJEKK_JOURNAL_URL set, this
# is the demo: the service simulator (demo data, HTTPS with a CA made at start) and a simulated
# chip reader (a pseudo-terminal presented as a USB reader, with its window "Simulert
# brikkeleser") start first, and the station runs against them. Closing the station ends them. Set the variables (and BRIKKESJEKK_CA_FILE where needed) to run against real
# hosts and a real reader instead.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
BUILD=build/release
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIKKESJEKK_TESTS=OFF \
  -DBRIKKESJEKK_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target brikkesjekk brikkesjekk-servicesim brikkesjekk-readerpanel

STATION="$BUILD/app/brikkesjekk"
if [ -n "${BRIKKESJEKK_EVENT_URL:-}${BRIKKESJEKK_SERVICE_URL:-}${BRIKKESJEKK_JOURNAL_URL:-}" ]; then
  exec "$STATION" "$@"
fi

DEMO="$PWD/build/demo"
rm -rf "$DEMO"
mkdir -p "$DEMO"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT INT TERM HUP

# Waits until FILE holds a line starting with PREFIX (the simulators print their addresses).
wait_for_line() {
  local file=$1 prefix=$2
  for _ in $(seq 1 200); do
    grep -q "^$prefix" "$file" 2>/dev/null && return 0
    sleep 0.05
  done
  echo "run.sh: ${file##*/} did not start; see $file" >&2
  exit 1
}

"$BUILD/tools/servicesim/brikkesjekk-servicesim" > "$DEMO/services.env" 2> "$DEMO/services.log" &
pids+=($!)
wait_for_line "$DEMO/services.env" BRIKKESJEKK_CA_FILE=

# The reader panel places chips with its buttons, and takes the same commands from a FIFO that
# stays open, for scripts:  echo "chip 4123451 4123451 300" > build/demo/reader-commands
mkfifo "$DEMO/reader-commands"
exec 3<>"$DEMO/reader-commands"
"$BUILD/tools/readerpanel/brikkesjekk-readerpanel" < "$DEMO/reader-commands" \
  > "$DEMO/reader.env" 2> "$DEMO/reader.log" &
pids+=($!)
wait_for_line "$DEMO/reader.env" slave

set -a
# shellcheck disable=SC1091
. <(grep '^BRIKKESJEKK_' "$DEMO/services.env" "$DEMO/reader.env" | cut -d: -f2-)
set +a

cat <<MSG
Demo: the station runs against simulated services and a simulated reader.
  Service user name and password: demo / brikke   Event: 4711 (choose it in the event box)
  Place chips with the buttons of the window "Simulert brikkeleser", or from a script
  (chip number, real number, voltage):
    echo "chip 4123451 4123451 300" > $DEMO/reader-commands
  Unplug and plug the reader:  echo unplug > $DEMO/reader-commands  (then: echo plug > ...)
  Closing the station ends the demo.
MSG
"$STATION" "$@"
