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

# A virtual screen of its own, large enough for windows of 1920 x 1080 and 1600 x 1200 whatever the
# desktop in use: the frames are measured on the same screen everywhere.
bench_display() {
  for n in $(seq 221 260); do
    [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] && continue
    Xvfb ":$n" -screen 0 1920x1200x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 100); do
      kill -0 "$xvfb_pid" 2>/dev/null || break
      if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null || true
  done
  echo "run-bench: could not start a virtual X server" >&2
  exit 1
}
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true' EXIT
bench_display
"$build/quorvane-bench" --game-dir "$build/game" \
  --bare "$build/quorvane-bare-window" --probe "$build/libquorvane-swap-probe.so" "${@:2}"
