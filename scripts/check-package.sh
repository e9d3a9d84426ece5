#!/usr/bin/env bash
# Checks a built Debian package: its control fields, its file list, the files themselves, the
# program run from the unpacked package (--version, --help, an unknown option, the practice mode),
# and lintian.
# Usage: bash scripts/check-package.sh [PACKAGE.deb]  (default: the one scripts/package.sh made)
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(sed -nE 's/^project\(brikkesjekk VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
deb=${1:-build/brikkesjekk_${version}_$(dpkg --print-architecture).deb}
[ -f "$deb" ] || { echo "check-package: no package $deb" >&2; exit 1; }
failures=0
fail() { echo "check-package: $*" >&2; failures=$((failures + 1)); }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = brikkesjekk ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = utils ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Installed-Size)" ] || fail "no Installed-Size"
depends=$(field Depends)
# Computed by dpkg-shlibdeps from the binary: the libraries it links, with versions.
names=$(sed -E 's/ \([^)]*\)//g; s/, /\n/g' <<<"$depends")
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 libcurl4 libsqlite3-0; do
  grep -qxF "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done
grep -q '(>= ' <<<"$depends" || fail "Depends carries no versions, so it was not computed: $depends"

expected_files=$(cat <<LIST
./etc/xdg/brikkesjekk/brikkesjekk.conf
./usr/bin/brikkesjekk
./usr/lib/brikkesjekk/brikkesjekk-readerpanel
./usr/lib/brikkesjekk/brikkesjekk-servicesim
./usr/lib/udev/rules.d/70-brikkesjekk-reader.rules
./usr/share/applications/brikkesjekk-ovingsmodus.desktop
./usr/share/applications/brikkesjekk.desktop
./usr/share/brikkesjekk/demo-data.json
./usr/share/doc/brikkesjekk/changelog.gz
./usr/share/doc/brikkesjekk/copyright
$(for s in 16 22 24 32 48 64 128 256; do echo "./usr/share/icons/hicolor/${s}x${s}/apps/brikkesjekk.png"; done)
./usr/share/man/man1/brikkesjekk.1.gz
LIST
)
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
[ "$files" = "$(sort <<<"$expected_files")" ] || fail "file list differs:
$(diff <(sort <<<"$expected_files") <(echo "$files") || true)"
dpkg-deb -c "$deb" | awk '$2 != "root/root" {exit 1}' || fail "files not owned by root"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
bin="$root/usr/bin/brikkesjekk"
[ "$(stat -c %a "$bin")" = 755 ] || fail "program mode is $(stat -c %a "$bin")"
out=$("$bin" --version) || fail "--version exited $?"
[ "$out" = "brikkesjekk $version" ] || fail "--version printed '$out'"
help=$("$bin" --help) || fail "--help exited $?"
for variable in BRIKKESJEKK_EVENT_URL BRIKKESJEKK_SERVICE_URL BRIKKESJEKK_JOURNAL_URL \
    BRIKKESJEKK_CA_FILE BRIKKESJEKK_SYSFS_ROOT BRIKKESJEKK_DEV_ROOT BRIKKESJEKK_LOG_DIR BRIKKESJEKK_DATA_DIR BRIKKESJEKK_SOUND \
    BRIKKESJEKK_RUNNER_SCREEN; do
  grep -q "$variable" <<<"$help" || fail "--help does not name $variable"
done
grep -q '^Bruk: brikkesjekk' <<<"$help" || fail "--help does not start with the usage line"
for named in --ovingsmodus /etc/xdg/brikkesjekk/brikkesjekk.conf '~/.config/brikkesjekk/brikkesjekk.conf'; do
  grep -qF -- "$named" <<<"$help" || fail "--help does not name $named"
done
status=0
"$bin" --ukjent >"$root/out" 2>"$root/err" || status=$?
[ "$status" = 2 ] || fail "an unknown option exited $status, not 2"
[ ! -s "$root/out" ] || fail "an unknown option wrote to standard output"
grep -q '^Bruk: brikkesjekk' "$root/err" || fail "an unknown option did not print the usage on standard error"

desktop="$root/usr/share/applications/brikkesjekk.desktop"
desktop-file-validate "$desktop" || fail "desktop entry is not valid"
grep -qx 'Name=Brikkesjekk' "$desktop" || fail "desktop entry is not named Brikkesjekk"
grep -qx 'Categories=Utility;' "$desktop" || fail "desktop entry is not in Utility"
grep -qx 'Exec=brikkesjekk' "$desktop" || fail "desktop entry does not start brikkesjekk"
grep -qx 'Icon=brikkesjekk' "$desktop" || fail "desktop entry names another icon"
practice_desktop="$root/usr/share/applications/brikkesjekk-ovingsmodus.desktop"
desktop-file-validate "$practice_desktop" || fail "practice mode desktop entry is not valid"
grep -qx 'Name=Brikkesjekk – øvingsmodus' "$practice_desktop" || fail "practice mode entry is misnamed"
grep -qx 'Exec=brikkesjekk --ovingsmodus' "$practice_desktop" || fail "practice mode entry does not start --ovingsmodus"

# The configuration template: a conffile, so that an upgrade keeps a club's edits; every setting
# in it commented out, so that installing it changes nothing.
conf="$root/etc/xdg/brikkesjekk/brikkesjekk.conf"
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles 2>/dev/null | grep -qx /etc/xdg/brikkesjekk/brikkesjekk.conf \
  || fail "the configuration template is not a conffile"
[ -z "$(grep -v '^#' "$conf" | grep -v '^$')" ] || fail "the configuration template sets something"
for variable in BRIKKESJEKK_EVENT_URL BRIKKESJEKK_SERVICE_URL BRIKKESJEKK_JOURNAL_URL BRIKKESJEKK_CA_FILE; do
  grep -q "^#$variable=" "$conf" || fail "the configuration template does not show $variable"
done
grep -qi passord "$conf" || fail "the configuration template does not say where passwords go"

# The practice mode from the unpacked package, as its menu entry starts it: a demo chip typed on
# its standard input reaches the panel, the check lands in the practice log, and when the station
# ends its helpers end and their temporary folders go.
practice_check() {
  local dir tmp home out log station pid helpers=() i
  dir=$(mktemp -d)
  tmp="$dir/tmp" home="$dir/home"
  mkdir -p "$tmp" "$home/runtime"
  chmod 700 "$home/runtime"
  mkfifo "$dir/in"
  env -u BRIKKESJEKK_EVENT_URL -u BRIKKESJEKK_SERVICE_URL -u BRIKKESJEKK_JOURNAL_URL -u BRIKKESJEKK_CA_FILE \
    -u BRIKKESJEKK_SYSFS_ROOT -u BRIKKESJEKK_DEV_ROOT -u BRIKKESJEKK_LOG_DIR \
    QT_QPA_PLATFORM=offscreen BRIKKESJEKK_SOUND=0 TMPDIR="$tmp" HOME="$home" XDG_RUNTIME_DIR="$home/runtime" \
    XDG_CONFIG_HOME="$home/config" XDG_CONFIG_DIRS="$root/etc/xdg" XDG_DATA_HOME="$home/data" \
    "$bin" --ovingsmodus <"$dir/in" >"$dir/out" 2>"$dir/err" &
  pid=$!
  exec 4>"$dir/in"
  for i in $(seq 1 300); do grep -q '^BRIKKESJEKK_LOG_DIR=' "$dir/out" && break; sleep 0.1; done
  if ! grep -q '^BRIKKESJEKK_LOG_DIR=' "$dir/out"; then
    fail "the practice mode did not start: $(tail -n 5 "$dir/err")"
  else
    read -r -a helpers <<<"$(cat /proc/"$pid"/task/*/children 2>/dev/null)"
    [ "${#helpers[@]}" = 2 ] || fail "the practice mode runs ${#helpers[@]} helpers, not 2"
    grep -qx "BRIKKESJEKK_LOG_DIR=$home/data/Brenu Vavava brikkesjekk/ovingsmodus" "$dir/out" \
      || fail "the practice log is not in a folder of its own: $(grep LOG_DIR "$dir/out")"
    echo "chip 4123451 4123451 300" >&4
    log="$home/data/Brenu Vavava brikkesjekk/ovingsmodus"
    for i in $(seq 1 200); do grep -qs ';4123451;4123451;' "$log"/checks-*.csv && break; sleep 0.1; done
    grep -qs ';4123451;4123451;.*;Gyldig;' "$log"/checks-*.csv || fail "the practice station did not check the demo chip"
  fi
  exec 4>&-
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  for i in $(seq 1 100); do
    local running=0 h
    for h in "${helpers[@]}"; do
      [ -e "/proc/$h" ] && [ "$(awk '{print $3}' "/proc/$h/stat" 2>/dev/null)" != Z ] && running=1
    done
    [ "$running" = 0 ] && [ -z "$(ls -A "$tmp")" ] && break
    sleep 0.1
  done
  [ "$running" = 0 ] || fail "practice mode helpers still run after the station ended"
  [ -z "$(ls -A "$tmp")" ] || fail "the practice mode left temporary files: $(ls -A "$tmp")"
  rm -rf "$dir"
}
practice_check

for s in 16 22 24 32 48 64 128 256; do
  file -b "$root/usr/share/icons/hicolor/${s}x${s}/apps/brikkesjekk.png" | grep -q "PNG image data, $s x $s," \
    || fail "icon ${s}x${s} is not a $s-pixel PNG"
done
rules="$root/usr/lib/udev/rules.d/70-brikkesjekk-reader.rules"
grep -v '^#' "$rules" | grep 'ATTR{latency_timer}="1"' | grep -q 'ATTRS{idVendor}=="0403".*ATTRS{idProduct}=="6001"' \
  || fail "udev rule does not set the latency of 0403:6001"
grep -v '^#' "$rules" | grep 'TAG+="uaccess"' | grep -q 'ATTRS{idVendor}=="0403".*ATTRS{idProduct}=="6001"' \
  || fail "udev rule does not tag 0403:6001 uaccess"
man_text=$(MANWIDTH=80 man -l "$root/usr/share/man/man1/brikkesjekk.1.gz" 2>&1) || fail "man page does not format"
grep -q 'BRIKKESJEKK_EVENT_URL' <<<"$man_text" || fail "man page does not name the variables"

# The hardening Debian's own programs get. Control-flow protection is not asked for: Debian 12's
# toolchain marks none of its own programs with it.
hardening=$(hardening-check --nocfprotection "$bin" 2>&1) || fail "hardening-check failed:
$hardening"
echo "$hardening"
for feature in "Position Independent Executable" "Stack protected" "Fortify Source functions" \
    "Read-only relocations" "Immediate binding"; do
  grep -q "^ $feature: yes" <<<"$hardening" || fail "the program lacks: $feature"
done
# hardening-check sees stack clash probes only in functions with a frame of a page or more; where
# it finds none to judge by, the compiler's switches recorded in the program decide.
if ! grep -q "^ Stack clash protection: yes" <<<"$hardening"; then
  if grep -q "^ Stack clash protection: unknown" <<<"$hardening" &&
      readelf -p .GCC.command.line "$bin" 2>/dev/null | grep -q -- '-fstack-clash-protection'; then
    echo " Stack clash protection: compiled with -fstack-clash-protection (recorded switches)"
  else
    fail "the program lacks: Stack clash protection"
  fi
fi

# lintian refuses nothing as root but says so; its errors fail the check, warnings are shown.
lintian_out=$(lintian --fail-on error --allow-root "$deb" 2>&1) || fail "lintian reports errors"
[ -z "$lintian_out" ] || echo "$lintian_out"

installed=$(field Installed-Size)
echo "package $(basename "$deb"): installed size ${installed} KiB; depends: $depends"
if [ "$failures" -ne 0 ]; then
  echo "check-package: $failures problem(s)" >&2
  exit 1
fi
echo "package checked"
