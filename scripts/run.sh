#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the station.
#
# With none of BRIKKESJEKK_EVENT_URL, BRIKKESJEKK_SERVICE_URL and BRIKKESJEKK_JOURNAL_URL set in the
# environment, this is the demo: the station's practice mode starts the service simulator (demo
# data, HTTPS with a CA made at start) and a simulated chip reader (a pseudo-terminal presented as
# a USB reader, with its window "Simulert brikkeleser"), and runs against them. Closing the
# station ends them. Set the variables (and BRIKKESJEKK_CA_FILE where needed) to run against real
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

# The demo is the station's own practice mode (--ovingsmodus): it starts the simulators, runs the
# station against them and ends them when it closes. Its standard input goes to the reader panel,
# here a FIFO that stays open, so that scripts place chips too:
#   echo "chip 4123451 4123451 300" > build/demo/reader-commands
DEMO="$PWD/build/demo"
rm -rf "$DEMO"
mkdir -p "$DEMO"
mkfifo "$DEMO/reader-commands"
exec 3<>"$DEMO/reader-commands"
cat <<MSG
Demo: the station's practice mode, against simulated services and a simulated reader.
  Place chips from a script (chip number, real number, voltage):
    echo "chip 4123451 4123451 300" > $DEMO/reader-commands
  Unplug and plug the reader:  echo unplug > $DEMO/reader-commands  (then: echo plug > ...)
MSG
exec "$STATION" --ovingsmodus "$@" < "$DEMO/reader-commands"
