#!/usr/bin/env bash
# Runs every test: the unit, render, sound and end-to-end suites, then the unit tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, then each loader's fuzz target briefly.
#
#   scripts/run-tests.sh [BUILD]                  every test, once
#   scripts/run-tests.sh --busy [ROUNDS] [BUILD]  the gl, audio, e2e and net labels ROUNDS times (3 by
#       default) while three busy loops and a disk writer load the machine, as a busy CI machine
#       is; a summary of every round at the end, and status 1 when any round failed
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
logs=$(mktemp -d)

# No sound card on test machines: OpenAL Soft's null driver unless a test picks another.
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

if [ "${1:-}" = "--busy" ]; then
  rounds=${2:-3}
  build=${3:-build}
  [[ "$rounds" =~ ^[1-9][0-9]*$ ]] || { echo "run-tests: --busy takes a number of rounds, not '$rounds'" >&2; exit 2; }
  # Each load in a process group of its own, so that the clean-up ends the dd it is running too.
  load_groups=()
  stop_load() {
    local group
    for group in "${load_groups[@]}"; do kill -KILL -- "-$group" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$logs"
  }
  trap stop_load EXIT
  for _ in 1 2 3; do
    setsid bash -c 'while :; do :; done' &
    load_groups+=("$!")
  done
  setsid bash -c 'while :; do dd if=/dev/zero of="$1" bs=1M count=2000 oflag=direct status=none; rm -f "$1"; done' \
    disk-writer "$logs/disk-writer" &
  load_groups+=("$!")
  failed=0
  for round in $(seq 1 "$rounds"); do
    echo "== round $round of $rounds under load (load average $(cut -d' ' -f1-3 /proc/loadavg))"
    started=$SECONDS
    if bash scripts/with-display.sh ctest --test-dir "$build" --output-on-failure -j2 -L '^(gl|audio|e2e|net)$' \
      >"$logs/round$round" 2>&1; then
      result=passed
    else
      result=FAILED
      failed=$((failed + 1))
      grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*(Failed|Timeout|Not Run|Exception)' "$logs/round$round" || true
      cp "$logs/round$round" "$build/busy-round$round.log"
      echo "   (the whole output: $build/busy-round$round.log)"
    fi
    summary=$(grep -E 'tests passed, [0-9]+ tests failed' "$logs/round$round" | tail -1 || true)
    echo "   round $round: $result in $((SECONDS - started)) s, ${summary:-no summary from ctest}"
  done
  echo "busy rounds: $((rounds - failed)) of $rounds passed"
  [ "$failed" = 0 ]
  exit
fi

build=${1:-build}
trap 'rm -rf "$logs"' EXIT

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
