#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer (the
# benchmarks are built too, so they cannot rot unseen, but not run), runs every
# test with CTest (widget tests on Qt's offscreen platform), runs each fuzz target briefly, then
# builds the Debian package and checks it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

BUILD=build/test
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DBRIKKESJEKK_SANITIZE=ON -DBRIKKESJEKK_BENCH=ON -DBRIKKESJEKK_TESTS=ON >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

export QT_QPA_PLATFORM=offscreen
ctest_status=0
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" | tee "$BUILD/ctest.log" || ctest_status=$?

# A short fuzzing run so that a crash found by a seed or a quick mutation fails the run.
fuzz_status=0
bash scripts/fuzz.sh "${BRIKKESJEKK_FUZZ_SECONDS:-25}" || fuzz_status=$?

# The Debian package: built from a release build of the program alone, then checked (control
# fields, file list, the program run from the unpacked package, lintian).
package_status=0
{ bash scripts/package.sh && bash scripts/check-package.sh; } || package_status=$?

# One closing line for the whole run: test programs, fuzz targets and the package together.
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$BUILD/ctest.log" | tail -n 1)
failed=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$summary")
total=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$summary")
fuzz_targets=$(find build/fuzz/fuzz -maxdepth 1 -type f -name '*_fuzz' | wc -l)
[ -n "$total" ] || { total=0; failed=0; }
[ "$fuzz_status" -eq 0 ] && fuzz_failed=0 || fuzz_failed=1
[ "$package_status" -eq 0 ] && package_failed=0 || package_failed=1
passed=$(( total - failed + fuzz_targets - fuzz_failed + 1 - package_failed ))
echo "tests: $passed passed, $(( failed + fuzz_failed + package_failed )) failed"
[ "$ctest_status" -eq 0 ] && [ "$fuzz_status" -eq 0 ] && [ "$package_status" -eq 0 ]
