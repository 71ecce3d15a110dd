#!/usr/bin/env bash
# Runs every test: the unit, render, sound and end-to-end suites, then the unit tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, then each loader's fuzz target briefly.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# No sound card on test machines: OpenAL Soft's null driver unless a test picks another.
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

bash scripts/with-display.sh ctest --test-dir "$build" --output-on-failure -j2

echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B "$build-asan" -DCMAKE_BUILD_TYPE=Debug -DQUORVANE_SANITIZE=ON >/dev/null
cmake --build "$build-asan" -j"$(nproc)" --target unit_tests
ASAN_OPTIONS=detect_leaks=1 "$build-asan/unit_tests" --gtest_brief=1

if [ -x scripts/run-fuzz.sh ]; then
  echo "== fuzz targets"
  bash scripts/run-fuzz.sh "$build-fuzz"
fi
