#!/usr/bin/env bash
# Installs every Debian package the station needs to build, run, test, fuzz, benchmark and package.
# Quiet when everything is already present; safe to run again.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-private-dev qt6-serialport-dev libgl-dev
  libcurl4-openssl-dev libssl-dev openssl ca-certificates curl libpsl-dev publicsuffix
  libsqlite3-dev
  libcpp-httplib-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-liberation fontconfig
  clang libclang-rt-14-dev
  rapidjson-dev nlohmann-json3-dev libsimdjson-dev libexpat1-dev libpugixml-dev
  dpkg-dev file lintian desktop-file-utils man-db
  portaudio19-dev libasound2-dev libjack-jackd2-dev libcsv-dev
  devscripts xvfb libxcb1-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
