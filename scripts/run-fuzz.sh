#!/usr/bin/env bash
# Builds the loaders' fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) and runs each for
# about 20 seconds. Exit status non-zero when one of them crashes or fails to build.
# Usage: scripts/run-fuzz.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-fuzz}
seconds=${2:-20}
mkdir -p "$build"
build=$(cd "$build" && pwd)

cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER="${FUZZ_CXX:-clang++}" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build/configure.log" 2>&1 \
  || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j"$(nproc)"

# Small seeds of each format, so that the fuzzer starts from inputs the loaders accept.
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/model" "$seeds/settings" "$seeds/demo" "$seeds/bmp" "$seeds/packet"
printf 'Tri-mesh Mapped\nVertex list:\nVertex 0: X:1.25 Y:-0.5 Z:0.1 U:0 V:0\nVertex 1: X:2 Y:3e-1 Z:-4 U:1 V:0\nVertex 2: X:0 Y:1 Z:0 U:0 V:1\nFace list:\nFace 0: A:0 B:1 C:2 AB:1 BC:1 CA:1\nMaterial:"r255g0b0a0" Smoothing: 1\nFace 1: A:2 B:1 C:0 AB:1 BC:1 CA:1\nSmoothing: 1\nEOF\n' \
  >"$seeds/model/small.model"
printf '[Display]\r\nX=640\r\nY = 480\r\nBit="16"\r\nMODE=1\r\n; a comment\r\n[Game]\r\nGridsize=100\r\nTIME=0.019\r\nSOUND=0\r\n' \
  >"$seeds/settings/small.INI"
printf '45\r\n-180\r\n10.5\r\n-3\r\n2e-05\r\n0\r\n46\r\n-179\r\n10.6\r\n-3.1\r\n0.5\r\n0\r\n--------------------END OF DEMO---------------------' \
  >"$seeds/demo/small.Demo"
# Packets: a hello, a goodbye and a commands packet with two commands and a checksum.
printf 'QV\x02\x01\x01\x00\x00\x00\x10\x32\x54\x76\x98\xba\xdc\xfe' >"$seeds/packet/hello"
printf 'QV\x02\x05\x00' >"$seeds/packet/goodbye"
printf 'QV\x02\x04\x01\x00\x00\x00\x00\x00\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\xfe\xff\x02\x03\x00\x01\x00\xfd\xff\x05\x01\x01\x00\x00\x00\x00\x11\x22\x33\x44\x55\x66\x77\x88' \
  >"$seeds/packet/commands"
# A 1x2 24-bit bitmap, and every file of the conformance suite.
printf 'BM\x3e\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00\x01\x00\x00\x00\x02\x00\x00\x00\x01\x00\x18\x00\x00\x00\x00\x00\x08\x00\x00\x00\x13\x0b\x00\x00\x13\x0b\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xff\x00\x00\x00\x00\x00\xff\x00' \
  >"$seeds/bmp/tiny.bmp"
suite="$root/tests/data/bmpsuite"
cp "$suite"/g/*.bmp "$suite"/q/*.bmp "$suite"/b/*.bmp "$seeds/bmp/"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
failed=()
for target in model settings demo bmp packet; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  log="$build/fuzz_$target.log"
  echo "== fuzz_$target for ${seconds}s"
  if (cd "$build" && "./fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -artifact_prefix="$build/crash-$target-" "$corpus" "$seeds/$target" >"$log" 2>&1); then
    grep -E "^(Done|#[0-9]+ +DONE)" "$log" | tail -1 || true
  else
    echo "fuzz_$target failed; the end of its log ($log):"
    tail -40 "$log"
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that failed: ${failed[*]}"
  exit 1
fi
echo "fuzz targets: all ran without a crash"
