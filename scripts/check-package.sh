#!/usr/bin/env bash
# Checks a built Debian package: its control fields, its file list, the files themselves, the
# program run from the unpacked package (--version, --help, an unknown option), and lintian.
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
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 libcurl4; do
  grep -qxF "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done
grep -q '(>= ' <<<"$depends" || fail "Depends carries no versions, so it was not computed: $depends"

expected_files=$(cat <<LIST
./usr/bin/brikkesjekk
./usr/lib/udev/rules.d/70-brikkesjekk-reader.rules
./usr/share/applications/brikkesjekk.desktop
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
    BRIKKESJEKK_CA_FILE BRIKKESJEKK_SYSFS_ROOT BRIKKESJEKK_DEV_ROOT BRIKKESJEKK_LOG_DIR BRIKKESJEKK_SOUND; do
  grep -q "$variable" <<<"$help" || fail "--help does not name $variable"
done
grep -q '^Bruk: brikkesjekk' <<<"$help" || fail "--help does not start with the usage line"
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
