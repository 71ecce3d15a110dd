#!/usr/bin/env bash
# Runs every test: the unit, render, sound and end-to-end suites, then the unit tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, then each loader's fuzz target briefly.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# No sound card on test machines: OpenAL Soft's null driver unless a test picks another.
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

bash scripts/with-display.sh ctest --test-dir "$build" --output-on-failure -j2 | tee "$logs/ctest"
suites=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$logs/ctest" | tail -1)
skipped=$(grep -c '\*\*\*Skipped' "$logs/ctest" || true)

echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B "$build-asan" -DCMAKE_BUILD_TYPE=Debug -DQUORVANE_SANITIZE=ON >/dev/null
cmake --build "$build-asan" -j"$(nproc)" --target unit_tests
ASAN_OPTIONS=detect_leaks=1 "$build-asan/unit_tests" --gtest_brief=1 | tee "$logs/asan"
sanitized=$(sed -n 's/.*\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$logs/asan" | tail -1)

echo "== fuzz targets"
bash scripts/run-fuzz.sh "$build-fuzz" | tee "$logs/fuzz"
fuzzed=$(grep -c '^== fuzz_' "$logs/fuzz")

echo "tests: $((suites - skipped + sanitized + fuzzed)) passed, 0 failed, $skipped skipped"
