#!/usr/bin/env bash
# Installs what is missing, builds the station in the release build (the one scripts/run.sh uses)
# and makes the Debian package with CPack: build/brikkesjekk_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
BUILD=build/release
# The changelog's date is the last commit's, so the same commit gives the same package.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || date +%s)
export SOURCE_DATE_EPOCH
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIKKESJEKK_TESTS=OFF \
  -DBRIKKESJEKK_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target brikkesjekk brikkesjekk-servicesim brikkesjekk-readerpanel \
  brikkesjekk-package-files
rm -rf "$BUILD/_cpack"
(cd "$BUILD" && cpack -G DEB -B "$PWD/_cpack" >/dev/null)
deb=$(find "$BUILD/_cpack" -maxdepth 1 -name 'brikkesjekk_*.deb' | head -n 1)
[ -n "$deb" ] || { echo "package.sh: CPack made no package" >&2; exit 1; }
cp "$deb" build/
echo "build/$(basename "$deb")"
