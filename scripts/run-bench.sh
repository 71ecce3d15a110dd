#!/usr/bin/env bash
# Builds and runs the benchmarks: the game's frame cost, start-up time, peak memory and idle CPU,
# each against its reference, under Mesa's llvmpipe on the current or a virtual X display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target quorvane game_data quorvane-bench quorvane-bare-window quorvane-swap-probe

# Software rendering, no sound card.
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

bash "$root/scripts/with-display.sh" "$build/quorvane-bench" --game-dir "$build/game" \
  --bare "$build/quorvane-bare-window" --probe "$build/libquorvane-swap-probe.so" "${@:2}"
